#include "app/4_infrastructure/datasources/like_pattern.h"

namespace grv {

std::string escapeLike(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace grv
