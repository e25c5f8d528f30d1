#include "app/3_domain/core/string_sorting.h"

#include <cstdint>
#include <string>

#include "platform/text/letter_case.h"

namespace grv {

namespace {

// The first UTF-16 code unit of the character at `i`, advancing `i` past it; a character beyond
// the basic plane gives its high surrogate first and its low one on the next call (`pendingLow`).
std::uint32_t nextUtf16Unit(std::string_view s, std::size_t& i, std::uint32_t& pendingLow) {
  if (pendingLow != 0) {
    const std::uint32_t unit = pendingLow;
    pendingLow = 0;
    return unit;
  }
  const auto c = static_cast<unsigned char>(s[i]);
  std::uint32_t cp = c;
  std::size_t len = 1;
  if (c >= 0xF0 && i + 3 < s.size()) {
    len = 4;
    cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
         ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
  } else if (c >= 0xE0 && i + 2 < s.size()) {
    len = 3;
    cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
         (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
  } else if (c >= 0xC0 && i + 1 < s.size()) {
    len = 2;
    cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
  }
  i += len;
  if (cp >= 0x10000) {
    const std::uint32_t v = cp - 0x10000;
    pendingLow = 0xDC00 + (v & 0x3FF);
    return 0xD800 + (v >> 10);
  }
  return cp;
}

}  // namespace

int compareUtf16CodeUnits(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  std::uint32_t lowA = 0;
  std::uint32_t lowB = 0;
  while ((i < a.size() || lowA != 0) && (j < b.size() || lowB != 0)) {
    // Plain ASCII on both sides, the common case, compares byte by byte.
    if (lowA == 0 && lowB == 0) {
      const auto ca = static_cast<unsigned char>(a[i]);
      const auto cb = static_cast<unsigned char>(b[j]);
      if (ca < 0x80 && cb < 0x80) {
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
        continue;
      }
    }
    const std::uint32_t ua = nextUtf16Unit(a, i, lowA);
    const std::uint32_t ub = nextUtf16Unit(b, j, lowB);
    if (ua != ub) return ua < ub ? -1 : 1;
  }
  const bool aLeft = i < a.size() || lowA != 0;
  const bool bLeft = j < b.size() || lowB != 0;
  if (aLeft == bLeft) return 0;
  return aLeft ? 1 : -1;
}

int compareToIgnoreCase(std::string_view a, std::string_view b) {
  return compareUtf16CodeUnits(unicodeLower(a), unicodeLower(b));
}

}  // namespace grv
