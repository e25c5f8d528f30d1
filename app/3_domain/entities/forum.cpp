#include "app/3_domain/entities/forum.h"

#include <numeric>

#include "app/3_domain/core/text_util.h"
#include "platform/text/letter_case.h"

namespace grv {

std::string forumLocalized(const LanguageMap& map, std::string_view language) {
  for (std::string_view lang : {language, std::string_view("en"), std::string_view("de")})
    if (const std::string* text = map.find(lang)) return *text;
  return map.empty() ? std::string() : map.entries().front().second;
}

std::string ForumKnowledgeLink::urlFor(std::string_view language) const {
  if (language != "de" && urlEn) return *urlEn;
  return url;
}

bool ForumKnowledgeLink::matches(std::string_view text) const {
  const std::string haystack = unicodeLower(text);
  for (const auto& keyword : keywords)
    if (!keyword.empty() && text::contains(haystack, unicodeLower(keyword))) return true;
  return false;
}

ForumThreadKind ForumThreadKindX::fromDb(const std::optional<std::string>& code) {
  if (code == "question") return ForumThreadKind::question;
  if (code == "poll") return ForumThreadKind::poll;
  if (code == "report") return ForumThreadKind::report;
  return ForumThreadKind::discussion;
}

std::string toString(ForumThreadKind kind) {
  static const char* names[] = {"question", "poll", "report", "discussion"};
  return std::string("ForumThreadKind.") + names[static_cast<int>(kind)];
}

std::string toString(ForumFeedFilter filter) {
  static const char* names[] = {"latest", "openQuestions", "bounty", "popular", "mine", "following"};
  return std::string("ForumFeedFilter.") + names[static_cast<int>(filter)];
}

ForumBountyStatus forumBountyStatusFromCode(const std::optional<std::string>& code) {
  if (code == "awarded") return ForumBountyStatus::awarded;
  if (code == "auto_awarded") return ForumBountyStatus::autoAwarded;
  if (code == "refunded") return ForumBountyStatus::refunded;
  if (code == "withdrawn") return ForumBountyStatus::withdrawn;
  if (code == "cancelled") return ForumBountyStatus::cancelled;
  return ForumBountyStatus::open;
}

std::string toString(ForumBountyStatus status) {
  static const char* names[] = {"open", "awarded", "autoAwarded", "refunded", "withdrawn", "cancelled"};
  return std::string("ForumBountyStatus.") + names[static_cast<int>(status)];
}

std::int64_t ForumThreadDetail::totalVotes() const {
  return std::accumulate(pollOptions.begin(), pollOptions.end(), std::int64_t{0},
                         [](std::int64_t sum, const ForumPollOption& o) { return sum + o.votes; });
}

ForumThreadDetail ForumThreadDetail::copyWith(const ForumThreadDetailPatch& p) const {
  ForumThreadDetail t = *this;
  if (p.title) t.title = *p.title;
  if (p.body) t.body = *p.body;
  if (p.isPinned) t.isPinned = *p.isPinned;
  if (p.isLocked) t.isLocked = *p.isLocked;
  if (p.likeCount) t.likeCount = *p.likeCount;
  if (p.likedByMe) t.likedByMe = *p.likedByMe;
  if (p.following) t.following = *p.following;
  if (p.pollOptions) t.pollOptions = *p.pollOptions;
  if (p.clearMyVote)
    t.myVoteOptionId.reset();
  else if (p.myVoteOptionId)
    t.myVoteOptionId = p.myVoteOptionId;
  return t;
}

ForumPost ForumPost::copyWith(const ForumPostPatch& p) const {
  ForumPost post = *this;
  if (p.body) {
    post.body = *p.body;
    post.editedAt = DateTime::now();
  }
  if (p.likeCount) post.likeCount = *p.likeCount;
  if (p.likedByMe) post.likedByMe = *p.likedByMe;
  return post;
}

}  // namespace grv
