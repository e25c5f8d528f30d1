#include <gtest/gtest.h>

#include "app/3_domain/entities/forum.h"
#include "fixed_clock_support.h"

namespace grv {
namespace {

TEST(ForumLocalized, FallsBackThroughEnglishGermanFirstThenEmpty) {
  EXPECT_EQ(forumLocalized({{"de", "Kompost"}, {"en", "Compost"}}, "fr"), "Compost");
  EXPECT_EQ(forumLocalized({{"de", "Kompost"}}, "fr"), "Kompost");
  EXPECT_EQ(forumLocalized({{"it", "Compostaggio"}, {"es", "Compostaje"}}, "fr"), "Compostaggio");
  EXPECT_EQ(forumLocalized({}, "fr"), "");
  EXPECT_EQ(forumLocalized({{"fr", ""}, {"en", "Compost"}}, "fr"), "");
  EXPECT_EQ((LanguageMap{{"de", "a"}, {"en", "b"}}), (LanguageMap{{"en", "b"}, {"de", "a"}}));
}

TEST(ForumKnowledgeLink, UrlAndKeywordMatching) {
  ForumKnowledgeLink link;
  link.url = "https://x/de";
  EXPECT_EQ(link.urlFor("en"), "https://x/de");
  link.urlEn = "https://x/en";
  EXPECT_EQ(link.urlFor("de"), "https://x/de");
  EXPECT_EQ(link.urlFor("fr"), "https://x/en");
  link.keywords = {"", "Compost"};
  EXPECT_TRUE(link.matches("How do I start COMPOSTING?"));
  EXPECT_FALSE(link.matches("How do I prune apples?"));
  link.keywords = {"", ""};
  EXPECT_FALSE(link.matches("anything"));
}

TEST(ForumKnowledgeLink, KeywordMatchingFoldsLettersBeyondAscii) {
  ForumKnowledgeLink link;
  link.keywords = {"Äpfel"};
  EXPECT_TRUE(link.matches("wann ernte ich äpfel?"));
  EXPECT_TRUE(link.matches("ÄPFEL LAGERN"));
  link.keywords = {"äpfel"};
  EXPECT_TRUE(link.matches("Äpfel schneiden"));
  EXPECT_FALSE(link.matches("Apfel schneiden"));
  link.keywords = {"ökologie"};
  EXPECT_TRUE(link.matches("ÖKOLOGIE im Garten"));
}

TEST(ForumBounty, LockAndCodes) {
  const std::pair<const char*, bool> cases[] = {{nullptr, true},        {"awarded", true},  {"auto_awarded", true},
                                                {"refunded", false},    {"withdrawn", false}, {"cancelled", false},
                                                {"AWARDED", true}};
  for (auto [code, locks] : cases) {
    ForumBounty b;
    b.status = forumBountyStatusFromCode(code ? std::optional<std::string>(code) : std::nullopt);
    EXPECT_EQ(b.locksSolution(), locks) << (code ? code : "none");
  }
  ForumThreadDetail question;
  question.kind = ForumThreadKindX::fromDb("question");
  EXPECT_TRUE(question.canMarkSolution());
  question.bounty = ForumBounty{};
  EXPECT_FALSE(question.canMarkSolution());
  question.bounty->status = ForumBountyStatus::withdrawn;
  EXPECT_TRUE(question.canMarkSolution());
  EXPECT_EQ(ForumThreadKindX::fromDb("Question"), ForumThreadKind::discussion);
  EXPECT_EQ(toString(ForumBountyStatus::autoAwarded), "ForumBountyStatus.autoAwarded");
  EXPECT_EQ(toString(ForumFeedFilter::openQuestions), "ForumFeedFilter.openQuestions");
}

TEST(ForumThreadDetail, CopyRulesAndVotes) {
  ForumThreadDetail t;
  t.myVoteOptionId = "o1";
  t.pollOptions = {{"o1", "Yes", 3}, {"o2", "No", 4}};
  EXPECT_EQ(t.totalVotes(), 7);
  EXPECT_EQ(ForumThreadDetail{}.totalVotes(), 0);
  EXPECT_FALSE(t.copyWith({.myVoteOptionId = "o2", .clearMyVote = true}).myVoteOptionId);
  auto liked = t.copyWith({.likeCount = 5});
  EXPECT_EQ(liked.myVoteOptionId, "o1");
  EXPECT_EQ(liked.likeCount, 5);
  EXPECT_EQ(t.copyWith({}), t);
}

TEST(ForumPost, NewBodyStampsEditTime) {
  testing::FixedClock clock(DateTime::utc(2025, 1, 2, 3));
  ForumPost p;
  p.body = "old";
  auto liked = p.copyWith({.likeCount = 2});
  EXPECT_FALSE(liked.editedAt);
  auto edited = p.copyWith({.body = "new"});
  EXPECT_EQ(edited.body, "new");
  ASSERT_TRUE(edited.editedAt);
  EXPECT_EQ(edited.editedAt->microsecondsSinceEpoch(), DateTime::utc(2025, 1, 2, 3).microsecondsSinceEpoch());
}

TEST(ForumThreadSummary, BountyEndTakesPartInEquality) {
  ForumThreadSummary a, b;
  b.bountyEndsAt = DateTime::utc(2025, 1, 1);
  EXPECT_NE(a, b);
  a.bountyEndsAt = b.bountyEndsAt;
  EXPECT_EQ(a, b);
}

TEST(LikeStats, IdentityAndCopies) {
  GardenLikeStats g{7, 3, false, true, {}};
  auto liked = g.copyWith(4, true);
  EXPECT_EQ(liked.gardenId, 7);
  EXPECT_TRUE(liked.isOwnGarden);
  EXPECT_EQ(liked.likeCount, 4);
  EXPECT_NE(liked, g);
  EXPECT_EQ(g, g);
  CommentLikeStats c{1, 2, false, {}};
  EXPECT_EQ(c.copyWith(std::nullopt, true).likeCount, 2);
}

}  // namespace
}  // namespace grv
