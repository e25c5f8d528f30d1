// The badge counts on the embedded backend: unread messages, new listings and new comments of the
// signed-in user, the zeroing operations and what a failed refresh keeps.
#include "app/2_application/badge/badge_cubit.h"

#include <gtest/gtest.h>

#include "platform/backend/backend_error.h"
#include "tests/app/4_infrastructure/repositories/garden_public_side_support.h"

namespace grv {
namespace {

struct BadgeFixture : ::testing::Test, publictest::PublicSide {
  std::string oak = account("oak");
  std::string fern = account("fern");  // signed in
  std::shared_ptr<BadgeCubit> badges = std::make_shared<BadgeCubit>(backend);

  ~BadgeFixture() override { badges->close(); }

  static std::string at(int second) { return "2026-05-01T10:00:0" + std::to_string(second) + ".000Z"; }

  void message(const std::string& from, const std::string& to, bool read = false) {
    Json row = {{"sender_id", from}, {"receiver_id", to}, {"content", "hello"}, {"conversation_id", "c"}};
    if (read) row["read_at"] = at(0);
    insertAsSystem("messages", row);
  }
  void listing(int second) { insertAsSystem("market_entries", {{"user_id", oak}, {"title", "seeds"}, {"created_at", at(second)}}); }
  void comment(const std::string& author, const std::string& createdAt) {
    insertAsSystem("comments", {{"user_id", author}, {"content", "nice"}, {"object_type", "plant"}, {"object_id", "1"},
                                {"created_at", createdAt}});
  }
  void marks(Json values) {
    QuerySpec q;
    q.table = "users";
    q.action = QuerySpec::Action::update;
    q.values = std::move(values);
    q.filters = {Filter::where("id", FilterOp::eq, fern)};
    system(q);
  }
  BadgeState refreshed() {
    run(badges->refresh());
    return badges->state();
  }
};

TEST_F(BadgeFixture, RefreshCountsUnreadMessagesAndWhatIsNewSinceEachSeenMark) {
  message(oak, fern);
  message(oak, fern);
  message(oak, fern, /*read=*/true);
  message(fern, oak);
  // Marks at second 5: a row made at the mark is not new, one a second later is; the user's own
  // comment counts too.
  marks({{"market_seen_at", at(5)}, {"comments_seen_at", at(5)}});
  listing(4);
  listing(5);
  listing(6);
  comment(oak, at(5));
  comment(oak, at(6));
  comment(fern, at(7));
  EXPECT_EQ(refreshed(), (BadgeState{2, 1, 2}));

  // The conversation list opened: 0 at once, and back with the next refresh while still unread.
  badges->clearMessages();
  EXPECT_EQ(badges->state().messages, 0);
  EXPECT_EQ(refreshed().messages, 2);

  // Seen marks zero at once and store now, so only later rows count.
  spawn(badges->markCommentsSeen());
  EXPECT_EQ(badges->state(), (BadgeState{2, 1, 0}));
  spawn(badges->markMarketSeen());
  EXPECT_EQ(badges->state(), (BadgeState{2, 0, 0}));
  accounttest::settle(time);
  const Json row = selectAsSystem("users", {Filter::where("id", FilterOp::eq, fern)})[0];
  EXPECT_EQ(DateTime::parse(row["comments_seen_at"].get<std::string>()), DateTime::utc(2026, 6, 1, 12));
  EXPECT_EQ(DateTime::parse(row["market_seen_at"].get<std::string>()), DateTime::utc(2026, 6, 1, 12));
  EXPECT_EQ(refreshed(), (BadgeState{2, 0, 0}));
  comment(oak, "2026-06-01T12:00:01.000Z");
  EXPECT_EQ(refreshed(), (BadgeState{2, 0, 1}));
}

TEST_F(BadgeFixture, WithoutSessionOrSeenMarkTheCountsAreZero) {
  message(oak, fern);
  listing(6);
  comment(oak, at(6));
  // Fern never opened the market nor the comments: nothing is new, however many rows exist.
  EXPECT_EQ(refreshed(), (BadgeState{1, 0, 0}));
  signOut();
  EXPECT_EQ(refreshed(), (BadgeState{0, 0, 0}));
  // Signed out, a seen mark stores nothing and still zeroes the count on screen.
  run(badges->markMarketSeen());
  EXPECT_TRUE(selectAsSystem("users", {Filter::where("id", FilterOp::eq, fern)})[0]["market_seen_at"].is_null());
}

TEST_F(BadgeFixture, AFailedRefreshKeepsTheCountsAndLogsByKind) {
  message(oak, fern);
  marks({{"market_seen_at", at(5)}});
  listing(6);
  ASSERT_EQ(refreshed(), (BadgeState{1, 1, 0}));
  message(oak, fern);

  {  // offline: kept, logged below error level
    accounttest::LogCapture log;
    backend->setUnreachable(true);
    EXPECT_EQ(refreshed(), (BadgeState{1, 1, 0}));
    backend->setUnreachable(false);
    EXPECT_TRUE(log.contains("BadgeCubit refresh skipped (offline): "));
    for (const auto& r : log.records()) EXPECT_LT(r.level, LogLevel::error) << r.message;
  }
  {  // the backend refuses the unread count: kept, logged at error level
    accounttest::LogCapture log;
    backend->failNext("conversation_unread_total", 1, BackendException::service(500, "XX000", "internal error"));
    EXPECT_EQ(refreshed(), (BadgeState{1, 1, 0}));
    ASSERT_TRUE(log.contains("BadgeCubit refresh failed"));
  }
  {  // the market count fails: it counts 0, the others are taken
    accounttest::LogCapture log;
    backend->failNext("market_entries", 1, BackendException::service(500, "XX000", "internal error"));
    EXPECT_EQ(refreshed(), (BadgeState{2, 0, 0}));
    EXPECT_TRUE(log.contains("Market badge count failed: "));
  }
}

}  // namespace
}  // namespace grv
