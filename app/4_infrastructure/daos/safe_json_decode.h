#pragma once
// Lenient readers of JSON texts stored in local columns (roadmaps, site data, soil conditions).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json.h"

namespace grv {

// The JSON object a text holds; none for no text, blank text, text that is no JSON or JSON that
// is no object (those two with a debug line "Invalid JSON skipped: <text>"). Never fails.
std::optional<Json> safeJsonDecode(const std::optional<std::string>& text);

// A list of texts from a stored text: none or blank text gives an empty list; text that starts
// with "[" is read as a JSON array (not JSON, or not an array: an empty list); other text is
// split at "," with each piece trimmed and empty pieces dropped. Decoding never fails; a JSON
// array with an element that is not text is a failure naming that element's kind.
ParseResult<std::vector<std::string>> safeDecodeStringList(const std::optional<std::string>& text);

}  // namespace grv
