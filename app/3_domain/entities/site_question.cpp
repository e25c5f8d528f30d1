#include "app/3_domain/entities/site_question.h"

#include <array>

namespace grv {

namespace {
constexpr std::array<std::string_view, 5> kCodes = {"new", "forum", "faq", "dismissed", "answered"};
}

std::string_view SiteQuestionStatusX::code(SiteQuestionStatus s) { return kCodes[static_cast<size_t>(s)]; }

SiteQuestionStatus SiteQuestionStatusX::fromDb(const std::optional<std::string>& code) {
  if (code)
    for (size_t i = 0; i < kCodes.size(); ++i)
      if (kCodes[i] == *code) return static_cast<SiteQuestionStatus>(i);
  return SiteQuestionStatus::open;
}

}  // namespace grv
