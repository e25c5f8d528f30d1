#include "app/4_infrastructure/datasources/like_pattern.h"

#include "platform/backend/query.h"

namespace grv {

std::string escapeLike(std::string_view text) { return likeLiteral(text); }

std::string likeContainsPattern(std::string_view text) {
  // Appended in place: a "%" prepended to a temporary string sets off a false warning of g++ 12.
  std::string out;
  out.reserve(text.size() + 2);
  out += '%';
  out += likeLiteral(text);
  out += '%';
  return out;
}

}  // namespace grv
