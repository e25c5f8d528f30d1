#pragma once
// LIKE patterns from texts that may come from users: "\", "%" and "_" are escaped by "\", so the
// text matches literally (SQLite with ESCAPE '\', the backend by its default escape).
#include <string>
#include <string_view>

namespace grv {

// The text with "\", "%" and "_" escaped.
std::string escapeLike(std::string_view text);
// "%" + escaped text + "%": contains the text.
#pragma GCC diagnostic push
// g++ 12 at -O3 sees an impossible copy size in the short concatenation (false positives)
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
inline std::string likeContainsPattern(std::string_view text) { return "%" + escapeLike(text) + "%"; }
#pragma GCC diagnostic pop

}  // namespace grv
