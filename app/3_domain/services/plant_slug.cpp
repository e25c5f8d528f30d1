#include "app/3_domain/services/plant_slug.h"

#include <cstdint>

namespace grv {

namespace {

// Each code point of the first text stands for the letter at the same place of the second.
constexpr char32_t kSlugFrom[] = U"ÀÁÂÃÄÅàáâãäåÈÉÊËèéêëÌÍÎÏìíîïÒÓÔÕÖØòóôõöøÙÚÛÜùúûüÝýÿÑñÇç×";
constexpr char kSlugTo[] = "aaaaaaaaaaaaeeeeeeeeiiiiiiiioooooooooooouuuuuuuuyyynnccx";
static_assert(std::size(kSlugFrom) == std::size(kSlugTo));

}  // namespace

std::string plantSlugify(std::string_view name) {
  std::string out;
  bool pendingSeparator = false;
  auto put = [&](char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (pendingSeparator && !out.empty()) out += '_';
      pendingSeparator = false;
      out += c;
    } else {
      pendingSeparator = true;
    }
  };
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + len > name.size()) len = name.size() - i;
    char32_t cp = lead;
    if (len > 1) {
      cp = lead & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
      for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
    }
    i += len;
    if (cp < 0x80) {
      put(static_cast<char>(cp));
      continue;
    }
    char mapped = 0;
    for (std::size_t k = 0; k + 1 < std::size(kSlugFrom); ++k)
      if (kSlugFrom[k] == cp) {
        mapped = kSlugTo[k];
        break;
      }
    put(mapped ? mapped : '-');  // any other character separates
  }
  return out;
}

}  // namespace grv
