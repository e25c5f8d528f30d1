#include "app/utils/sanitize_file_name.h"

#include "platform/text/letter_case.h"

namespace grv {

std::string sanitizeFileName(std::string_view text) {
  const std::string lower = unicodeLower(text);
  std::string out;
  bool inSpace = false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(lower[i]);
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    if (space) {
      if (!inSpace) out += '_';
      inSpace = true;
      continue;
    }
    inSpace = false;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else if (c == 0xC3 && i + 1 < lower.size()) {
      const unsigned char next = static_cast<unsigned char>(lower[i + 1]);
      const char* replacement = next == 0xA4 ? "ae" : next == 0xB6 ? "oe" : next == 0xBC ? "ue" : next == 0x9F ? "ss" : nullptr;
      if (replacement) {
        out += replacement;
        ++i;
      }
    }
  }
  return out;
}

}  // namespace grv
