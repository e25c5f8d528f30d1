#pragma once
// LIKE patterns from texts that may come from users: "\", "%", "_" and "*" (the backend's alias of
// "%") are escaped by "\", so the text matches literally (SQLite with ESCAPE '\', the backend by
// its default escape).
#include <string>
#include <string_view>

namespace grv {

// The text with "\", "%", "_" and "*" escaped (likeLiteral of platform/backend/query.h).
std::string escapeLike(std::string_view text);
// "%" + escaped text + "%": contains the text.
std::string likeContainsPattern(std::string_view text);

}  // namespace grv
