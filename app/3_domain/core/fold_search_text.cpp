#include "app/3_domain/core/fold_search_text.h"

#include <array>
#include <cstdint>

#include "platform/text/letter_case.h"

namespace grv {

namespace {

struct FoldEntry {
  char32_t codePoint;
  const char* target;
};

// 93 entries; every target is lower-case ASCII.
constexpr FoldEntry kFoldTable[] = {
    {0x00E0, "a"}, {0x00E1, "a"}, {0x00E2, "a"}, {0x00E3, "a"}, {0x00E4, "a"}, {0x00E5, "a"}, {0x0101, "a"},
    {0x0103, "a"}, {0x0105, "a"}, {0x00E6, "ae"}, {0x00E7, "c"}, {0x0107, "c"}, {0x0109, "c"}, {0x010B, "c"},
    {0x010D, "c"}, {0x010F, "d"}, {0x0111, "d"}, {0x00E8, "e"}, {0x00E9, "e"}, {0x00EA, "e"}, {0x00EB, "e"},
    {0x0113, "e"}, {0x0115, "e"}, {0x0117, "e"}, {0x0119, "e"}, {0x011B, "e"}, {0x011D, "g"}, {0x011F, "g"},
    {0x0121, "g"}, {0x0123, "g"}, {0x0125, "h"}, {0x0127, "h"}, {0x00EC, "i"}, {0x00ED, "i"}, {0x00EE, "i"},
    {0x00EF, "i"}, {0x0129, "i"}, {0x012B, "i"}, {0x012D, "i"}, {0x012F, "i"}, {0x0131, "i"}, {0x0135, "j"},
    {0x0137, "k"}, {0x013A, "l"}, {0x013C, "l"}, {0x013E, "l"}, {0x0140, "l"}, {0x0142, "l"}, {0x00F1, "n"},
    {0x0144, "n"}, {0x0146, "n"}, {0x0148, "n"}, {0x00F2, "o"}, {0x00F3, "o"}, {0x00F4, "o"}, {0x00F5, "o"},
    {0x00F6, "o"}, {0x00F8, "o"}, {0x014D, "o"}, {0x014F, "o"}, {0x0151, "o"}, {0x0153, "oe"}, {0x0155, "r"},
    {0x0157, "r"}, {0x0159, "r"}, {0x015B, "s"}, {0x015D, "s"}, {0x015F, "s"}, {0x0161, "s"}, {0x0219, "s"},
    {0x00DF, "ss"}, {0x1E9E, "ss"}, {0x0163, "t"}, {0x0165, "t"}, {0x0167, "t"}, {0x021B, "t"}, {0x00F9, "u"},
    {0x00FA, "u"}, {0x00FB, "u"}, {0x00FC, "u"}, {0x0169, "u"}, {0x016B, "u"}, {0x016D, "u"}, {0x016F, "u"},
    {0x0171, "u"}, {0x0173, "u"}, {0x0175, "w"}, {0x00FD, "y"}, {0x00FF, "y"}, {0x0177, "y"}, {0x017A, "z"},
    {0x017C, "z"}, {0x017E, "z"}};
static_assert(std::size(kFoldTable) == 93);

// The table by code point, for the range it covers (U+00DF to U+021B), plus U+1E9E.
const std::array<const char*, 0x21C - 0xDF>& foldIndex() {
  static const auto index = [] {
    std::array<const char*, 0x21C - 0xDF> a{};
    for (const auto& e : kFoldTable)
      if (e.codePoint >= 0xDF && e.codePoint < 0x21C) a[e.codePoint - 0xDF] = e.target;
    return a;
  }();
  return index;
}

}  // namespace

std::string foldSearchText(std::string_view text) {
  // Plain ASCII needs no table: its lower case is the fold.
  bool ascii = true;
  for (unsigned char c : text)
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  // Latin-1 alone (most catalogue names) is lower-cased here: its upper-case letters are
  // U+00C0..U+00DE but for U+00D7, each 0x20 below its lower case, as Unicode maps them. Any
  // other character, and bytes that are not UTF-8, take the Unicode path.
  bool latin1 = true;
  for (std::size_t i = 0; i < text.size() && latin1; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) continue;
    latin1 = (c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
             (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
    ++i;  // the continuation byte
  }
  std::string lowered;
  if (latin1) {
    lowered.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 0x80) {
        lowered += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : static_cast<char>(c);
        continue;
      }
      const auto next = static_cast<unsigned char>(text[++i]);
      const char32_t cp = ((c & 0x1F) << 6) | (next & 0x3F);
      const char32_t low = (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) ? cp + 0x20 : cp;
      lowered += static_cast<char>(0xC0 | (low >> 6));
      lowered += static_cast<char>(0x80 | (low & 0x3F));
    }
  }
  const std::string lower = latin1 ? std::move(lowered) : unicodeLower(text);
  const auto& index = foldIndex();
  std::string out;
  out.reserve(lower.size());
  // The lower case is valid UTF-8 (invalid bytes came back as U+FFFD): decode by its lead bytes.
  for (std::size_t i = 0; i < lower.size();) {
    const auto lead = static_cast<unsigned char>(lower[i]);
    std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + len > lower.size()) len = lower.size() - i;
    char32_t cp = 0;
    if (len == 1) {
      cp = lead;
    } else {
      cp = lead & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
      for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(lower[i + k]) & 0x3F);
    }
    const char* target = nullptr;
    if (cp >= 0xDF && cp < 0x21C) target = index[cp - 0xDF];
    else if (cp == 0x1E9E) target = "ss";
    if (target) out += target;
    else out.append(lower, i, len);
    i += len;
  }
  return out;
}

}  // namespace grv
