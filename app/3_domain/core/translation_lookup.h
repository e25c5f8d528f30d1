#pragma once
// TranslationLookup: the domain's view of the app's translations. Given a translation key and
// named text arguments it gives the translated text, or the key itself when no text exists.
// Records that build user-visible labels take one as an argument; the shell passes the real
// lookup, tests a small table.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace grv {

using TranslationArgs = std::map<std::string, std::string>;
using TranslationLookup = std::function<std::string(std::string_view key, const TranslationArgs& args)>;

// The text of key through lookup; the key itself when there is no lookup.
inline std::string translate(const TranslationLookup& lookup, std::string_view key,
                             const TranslationArgs& args = {}) {
  return lookup ? lookup(key, args) : std::string(key);
}

}  // namespace grv
