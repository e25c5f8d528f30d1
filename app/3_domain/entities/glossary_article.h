#pragma once
// GlossaryArticle: an article of the permaculture glossary with its texts in several languages.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/entities/language_map.h"
#include "platform/json/json_fwd.h"

namespace grv {

struct GlossaryArticle {
  std::string slug;
  std::string category = "allgemein";
  LanguageMap title;
  LanguageMap summary;
  LanguageMap body;
  std::optional<std::string> imageUrl;  // none when blank
  std::optional<std::string> imageCredit;
  std::vector<std::string> related;

  // Lenient: missing or unusable values take their defaults.
  static GlossaryArticle fromMap(const Json& map);
  // The requested language, "en", "de", then the first non-blank text, else "" (untrimmed).
  static std::string pick(const LanguageMap& map, std::string_view language);
  std::string titleIn(std::string_view language) const;  // the slug when no title
  std::string summaryIn(std::string_view language) const { return pick(summary, language); }
  std::string bodyIn(std::string_view language) const { return pick(body, language); }
  // An empty query matches; else the title or summary (ignoring case) or the slug holds it.
  bool matches(std::string_view query, std::string_view language) const;
  bool operator==(const GlossaryArticle&) const = default;
};

}  // namespace grv
