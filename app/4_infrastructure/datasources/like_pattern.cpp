#include "app/4_infrastructure/datasources/like_pattern.h"

namespace grv {

namespace {

void appendEscapedLike(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
}

}  // namespace

std::string escapeLike(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEscapedLike(out, text);
  return out;
}

std::string likeContainsPattern(std::string_view text) {
  // Appended in place: a "%" prepended to a temporary string sets off a false warning of g++ 12.
  std::string out;
  out.reserve(text.size() + 2);
  out += '%';
  appendEscapedLike(out, text);
  out += '%';
  return out;
}

}  // namespace grv
