#include "app/4_infrastructure/daos/safe_json_decode.h"

#include "app/3_domain/core/text_util.h"
#include "platform/log/logger.h"

namespace grv {

std::optional<Json> safeJsonDecode(const std::optional<std::string>& text) {
  if (!text || text::isBlank(*text)) return std::nullopt;
  auto decoded = parseJson(*text);
  if (decoded && decoded->is_object()) return std::move(*decoded);
  if (logger().isEnabled(LogLevel::debug)) logger().debug("Invalid JSON skipped: " + *text);
  return std::nullopt;
}

ParseResult<std::vector<std::string>> safeDecodeStringList(const std::optional<std::string>& text) {
  std::vector<std::string> out;
  if (!text) return out;
  const std::string trimmed = text::trim(*text);
  if (trimmed.empty()) return out;
  if (trimmed.front() == '[') {
    auto decoded = parseJson(trimmed);
    if (!decoded || !decoded->is_array()) return out;
    for (const Json& e : *decoded) {
      if (!e.is_string()) return fail(ParseFailure{"", "list of texts", "a list holding " + kindName(e)});
      out.push_back(e.get<std::string>());
    }
    return out;
  }
  std::size_t start = 0;
  while (start <= trimmed.size()) {
    std::size_t comma = trimmed.find(',', start);
    if (comma == std::string::npos) comma = trimmed.size();
    std::string piece = text::trim(std::string_view(trimmed).substr(start, comma - start));
    if (!piece.empty()) out.push_back(std::move(piece));
    start = comma + 1;
  }
  return out;
}

}  // namespace grv
