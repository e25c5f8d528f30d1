#pragma once
// Letter case of UTF-8 text by Unicode's rules, for searches and matches that ignore case.
//
// The language-neutral mapping of the Unicode standard (through ICU) is used, so every script
// is covered ("ÄPFEL" -> "äpfel", "ΟΙΚΟΣ" -> "οικος") and the result does not depend on the
// user's locale. Bytes that are not valid UTF-8 come back as U+FFFD; nothing throws.
#include <string>
#include <string_view>

namespace grv {

// The lower case of UTF-8 text.
std::string unicodeLower(std::string_view utf8);

}  // namespace grv
