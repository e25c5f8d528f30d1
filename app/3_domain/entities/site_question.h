#pragma once
// SiteQuestion: a question asked to the assistant of the public web site, kept for review.
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/date_time.h"

namespace grv {

enum class SiteQuestionStatus { open, forum, faq, dismissed, answered };
struct SiteQuestionStatusX {
  static std::string_view code(SiteQuestionStatus status);  // open is "new"
  // The status whose code equals the text exactly; open for anything else.
  static SiteQuestionStatus fromDb(const std::optional<std::string>& code);
};

struct SiteQuestion {
  std::string id;
  DateTime createdAt;
  std::string ipHash;
  std::string language = "de";
  std::string page;
  std::string question;
  std::string answer;
  SiteQuestionStatus reviewStatus = SiteQuestionStatus::open;
  std::optional<std::string> forumThreadId;
  std::optional<bool> helpful;
  bool contactEmailSet = false;
  std::optional<std::string> replyText;
  std::optional<DateTime> repliedAt;

  // Equal over id, review status, forum thread, helpful vote, contact flag and reply time.
  bool operator==(const SiteQuestion& o) const {
    return id == o.id && reviewStatus == o.reviewStatus && forumThreadId == o.forumThreadId &&
           helpful == o.helpful && contactEmailSet == o.contactEmailSet && repliedAt == o.repliedAt;
  }
};

}  // namespace grv
