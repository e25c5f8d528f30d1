#pragma once
// Length of UTF-8 text in UTF-16 code units (what users and the backend count as characters).
#include <cstddef>
#include <string_view>

namespace grv::text {

inline std::size_t utf16Length(std::string_view s) {
  std::size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    n += len == 4 ? 2 : 1;
    i += len;
  }
  return n;
}

}  // namespace grv::text
