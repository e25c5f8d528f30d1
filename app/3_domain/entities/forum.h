#pragma once
// The community forum's records: categories, curated knowledge links, authors, threads, posts,
// polls, accepted solutions and bounties; and the like counters of comments and public gardens.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/core/failures/failure_identity.h"
#include "app/3_domain/entities/language_map.h"
#include "platform/time/date_time.h"

namespace grv {

// The entry for the language, else "en", else "de", else the first entry, else "".
std::string forumLocalized(const LanguageMap& map, std::string_view language);

struct ForumCategory {
  std::string id;
  std::string slug;
  LanguageMap title;
  LanguageMap description;
  std::string iconName = "forum";
  std::string color = "#2D5016";
  std::int64_t sortOrder = 0;
  bool isActive = true;
  std::int64_t threadCount = 0;
  std::optional<DateTime> lastActivityAt;
  bool subscribed = false;

  std::string titleFor(std::string_view language) const { return forumLocalized(title, language); }
  std::string descriptionFor(std::string_view language) const { return forumLocalized(description, language); }
  bool operator==(const ForumCategory&) const = default;
};

struct ForumKnowledgeLink {
  std::string id;
  std::string url;
  std::optional<std::string> urlEn;
  LanguageMap title;
  LanguageMap summary;
  std::string iconName = "menu_book";
  std::vector<std::string> categorySlugs;
  std::vector<std::string> keywords;
  std::int64_t sortOrder = 0;
  bool isActive = true;

  std::string titleFor(std::string_view language) const { return forumLocalized(title, language); }
  std::string summaryFor(std::string_view language) const { return forumLocalized(summary, language); }
  // The English URL for any language but "de" when there is one; else the URL.
  std::string urlFor(std::string_view language) const;
  // Some non-empty keyword occurs in the text, ignoring case.
  bool matches(std::string_view text) const;
  bool operator==(const ForumKnowledgeLink&) const = default;
};

struct ForumAuthor {
  std::string userId;
  std::string nickname;
  std::string avatarUrl;
  std::int64_t rankIndex = 0;
  std::optional<std::string> title;
  std::optional<std::int64_t> ringRankIndex;
  bool operator==(const ForumAuthor&) const = default;
};

enum class ForumThreadKind { question, poll, report, discussion };
struct ForumThreadKindX {
  // The kind whose name equals the code exactly; discussion for anything else.
  static ForumThreadKind fromDb(const std::optional<std::string>& code);
};
std::string toString(ForumThreadKind kind);  // "ForumThreadKind.question"

enum class ForumFeedFilter { latest, openQuestions, bounty, popular, mine, following };
std::string toString(ForumFeedFilter filter);

enum class ForumBountyStatus { open, awarded, autoAwarded, refunded, withdrawn, cancelled };
// "awarded", "auto_awarded", "refunded", "withdrawn", "cancelled"; anything else is open.
ForumBountyStatus forumBountyStatusFromCode(const std::optional<std::string>& code);
std::string toString(ForumBountyStatus status);

struct ForumThreadSummary {
  std::string id;
  std::string categoryId;
  ForumAuthor author;
  ForumThreadKind kind = ForumThreadKind::discussion;
  std::string title;
  std::string excerpt;
  std::vector<std::string> imagePaths;
  bool isPinned = false;
  bool isLocked = false;
  bool isSolved = false;
  std::int64_t replyCount = 0;
  std::int64_t likeCount = 0;
  DateTime lastActivityAt;
  DateTime createdAt;
  std::optional<std::string> lastPosterNickname;
  bool likedByMe = false;
  bool following = false;
  std::optional<std::int64_t> bountyAmount;
  std::optional<DateTime> bountyEndsAt;
  bool operator==(const ForumThreadSummary&) const = default;
};

struct ForumPollOption {
  std::string id;
  std::string label;
  std::int64_t votes = 0;
  bool operator==(const ForumPollOption&) const = default;
};

struct ForumSolution {
  std::string id;
  ForumAuthor author;
  std::string body;
  DateTime createdAt;
  bool operator==(const ForumSolution&) const = default;
};

struct ForumBounty {
  std::int64_t amount = 0;
  ForumBountyStatus status = ForumBountyStatus::open;
  DateTime awardAfter;
  DateTime endsAt;
  DateTime graceEndsAt;
  std::optional<std::string> winnerPostId;
  std::int64_t paidAmount = 0;
  std::int64_t refundAmount = 0;

  // While open or (auto-)awarded the solution follows the bounty's award.
  bool locksSolution() const {
    return status == ForumBountyStatus::open || status == ForumBountyStatus::awarded ||
           status == ForumBountyStatus::autoAwarded;
  }
  bool operator==(const ForumBounty&) const = default;
};

struct ForumThreadDetailPatch {
  std::optional<std::string> title, body;
  std::optional<bool> isPinned, isLocked;
  std::optional<std::int64_t> likeCount;
  std::optional<bool> likedByMe, following;
  std::optional<std::vector<ForumPollOption>> pollOptions;
  std::optional<std::string> myVoteOptionId;
  bool clearMyVote = false;  // wins over a given myVoteOptionId
};

struct ForumThreadDetail {
  std::string id;
  std::string categoryId;
  ForumAuthor author;
  ForumThreadKind kind = ForumThreadKind::discussion;
  std::string title;
  std::string body;
  std::vector<std::string> imagePaths;
  bool isPinned = false;
  bool isLocked = false;
  std::optional<std::string> solvedPostId;
  std::int64_t replyCount = 0;
  std::int64_t likeCount = 0;
  DateTime createdAt;
  std::optional<DateTime> editedAt;
  bool likedByMe = false;
  bool following = false;
  std::vector<ForumPollOption> pollOptions;
  std::optional<std::string> myVoteOptionId;
  std::optional<ForumSolution> solution;
  std::optional<ForumBounty> bounty;

  std::int64_t totalVotes() const;
  // A question's solution may be marked or unmarked unless a bounty locks it.
  bool canMarkSolution() const { return kind == ForumThreadKind::question && !(bounty && bounty->locksSolution()); }
  ForumThreadDetail copyWith(const ForumThreadDetailPatch& patch) const;
  bool operator==(const ForumThreadDetail&) const = default;
};

struct ForumPostPatch {
  std::optional<std::string> body;  // a new body stamps the edit time
  std::optional<std::int64_t> likeCount;
  std::optional<bool> likedByMe;
};

struct ForumPost {
  std::string id;
  std::string threadId;
  ForumAuthor author;
  std::string body;
  std::vector<std::string> imagePaths;
  std::int64_t likeCount = 0;
  DateTime createdAt;
  std::optional<DateTime> editedAt;
  std::optional<std::string> quotedPostId;
  std::optional<std::string> quotedExcerpt;
  std::optional<std::string> quotedNickname;
  bool likedByMe = false;

  ForumPost copyWith(const ForumPostPatch& patch) const;
  bool operator==(const ForumPost&) const = default;
};

struct ForumSimilarThread {
  std::string id;
  std::string title;
  ForumThreadKind kind = ForumThreadKind::discussion;
  std::int64_t replyCount = 0;
  bool isSolved = false;
  bool operator==(const ForumSimilarThread&) const = default;
};

// Like counters of one comment; compared by identity.
struct CommentLikeStats {
  std::int64_t commentId = 0;
  std::int64_t likeCount = 0;
  bool likedByMe = false;
  FailureIdentity identity;

  CommentLikeStats copyWith(std::optional<std::int64_t> count, std::optional<bool> liked) const {
    return CommentLikeStats{commentId, count.value_or(likeCount), liked.value_or(likedByMe), {}};
  }
  bool operator==(const CommentLikeStats& o) const { return identity == o.identity; }
};

// Like counters of one public garden for the signed-in user, who cannot like an own garden;
// compared by identity.
struct GardenLikeStats {
  std::int64_t gardenId = 0;
  std::int64_t likeCount = 0;
  bool likedByMe = false;
  bool isOwnGarden = false;
  FailureIdentity identity;

  GardenLikeStats copyWith(std::optional<std::int64_t> count, std::optional<bool> liked) const {
    return GardenLikeStats{gardenId, count.value_or(likeCount), liked.value_or(likedByMe), isOwnGarden, {}};
  }
  bool operator==(const GardenLikeStats& o) const { return identity == o.identity; }
};

}  // namespace grv
