// Reporting content and blocking users through their dialogs, over the embedded backend: what
// is filed, what is stored and what the user is told.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "app/1_presentation/core/user_feedback/block_user.h"
#include "app/1_presentation/core/user_feedback/blocked_users_dialog.h"
#include "app/1_presentation/core/user_feedback/report_flow.h"
#include "community_views_support.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

using communitytest::CommunityViews;

// ---- reports ----

struct ReportFlowCase {
  const char* name;
  const char* typed;     // nullptr: the dialog is cancelled
  const char* stored;    // the stored reason, "" when nothing is filed
};

class ReportFlowAnswers : public ::testing::TestWithParam<ReportFlowCase> {};

TEST_P(ReportFlowAnswers, FileOnlyAReasonThatIsNotBlankAndTrimIt) {
  CommunityViews v;
  ReportTarget target{v.ann, "review", "7", v.ben};
  bool done = false;
  spawnFn([&]() -> Task<void> {
    co_await runReportFlow(v.page, target);
    done = true;
  });
  QWidget* dialog = v.dialog("report.dialog");
  ASSERT_NE(dialog, nullptr);
  if (GetParam().typed) {
    v.find<QPlainTextEdit>(dialog, "report.dialog.reason")->setPlainText(GetParam().typed);
    ASSERT_TRUE(v.click(dialog, "report.dialog.submit"));
  } else {
    ASSERT_TRUE(v.click(dialog, "report.dialog.cancel"));
  }
  ASSERT_TRUE(v.until([&] { return done; }));
  v.settle();
  const Json rows = v.rows("usercontent_reports");
  const std::string stored = GetParam().stored;
  if (stored.empty()) {
    EXPECT_TRUE(rows.empty());
    return;
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["reason"], stored);
  EXPECT_EQ(rows[0]["user_id"], v.ann);
  EXPECT_EQ(rows[0]["target_user_id"], v.ben);
  EXPECT_EQ(rows[0]["content_type"], "review");
  EXPECT_EQ(rows[0]["content_id"], "7");
  EXPECT_TRUE(std::holds_alternative<ReportSuccess>(v.scope->reportBloc()->state()));
}

INSTANTIATE_TEST_SUITE_P(Reasons, ReportFlowAnswers,
                         ::testing::Values(ReportFlowCase{"Cancelled", nullptr, ""},
                                           ReportFlowCase{"Empty", "", ""},
                                           ReportFlowCase{"Blanks", "   \n  ", ""},
                                           ReportFlowCase{"Trimmed", "  spam links \n", "spam links"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Files "spam" for the target through the dialog and waits until the holder settles.
void reportThroughDialog(CommunityViews& v, ReportTarget target) {
  bool done = false;
  spawnFn([&]() -> Task<void> {
    co_await runReportFlow(v.page, target);
    done = true;
  });
  QWidget* dialog = v.dialog("report.dialog");
  ASSERT_NE(dialog, nullptr);
  v.find<QPlainTextEdit>(dialog, "report.dialog.reason")->setPlainText("spam");
  v.click(dialog, "report.dialog.submit");
  ASSERT_TRUE(v.until([&] { return done; }));
  v.until([&] { return !std::holds_alternative<ReportLoading>(v.scope->reportBloc()->state()); });
}

TEST(ReportFlow, TheSameReviewReportedTwiceIsStoredOnceAndSignedOutNothingIsFiled) {
  CommunityViews v;
  reportThroughDialog(v, ReportTarget{v.ann, "review", "7", v.ben});
  reportThroughDialog(v, ReportTarget{v.ann, "review", "7", v.ben});
  EXPECT_EQ(v.rows("usercontent_reports").size(), 1u);
  const auto* failed = std::get_if<ReportFailureState>(&v.scope->reportBloc()->state());
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->failure.message(), "You have already reported this content");

  reportThroughDialog(v, ReportTarget{"", "comment", "8", v.ben});
  EXPECT_EQ(v.rows("usercontent_reports").size(), 1u);
}

// ---- blocking ----

struct BlockRun {
  std::vector<QString> messages;  // through showMessage
  bool done = false;
};

// Runs the block flow of Ben from a review; answers the dialog with the two choices unless
// `answer` is false (then the dialog is expected not to open).
void blockBen(CommunityViews& v, BlockRun& run, bool spam, bool report, std::optional<std::string> contentId = "7",
              bool answer = true) {
  BlockUserRequest request;
  request.contentId = std::move(contentId);
  request.contentType = "review";
  request.context = v.page;
  request.currentUserId = v.ann;
  request.showMessage = [&run](const QString& text) { run.messages.push_back(text); };
  request.targetNickname = "Ben";
  request.targetUserId = v.ben;
  spawnFn([&run, request]() -> Task<void> {
    co_await blockUser(request);
    run.done = true;
  });
  if (answer) {
    QWidget* dialog = v.dialog("block.dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(v.find<QCheckBox>(dialog, "block.dialog.spam")->isChecked());
    EXPECT_FALSE(v.find<QCheckBox>(dialog, "block.dialog.report")->isChecked());
    v.find<QCheckBox>(dialog, "block.dialog.spam")->setChecked(spam);
    v.find<QCheckBox>(dialog, "block.dialog.report")->setChecked(report);
    v.click(dialog, "block.dialog.confirm");
  }
  ASSERT_TRUE(v.until([&] { return run.done; }));
  v.settle();
}

TEST(BlockUser, ConfirmingWithBothChoicesClearedStoresAPlainBlockAndFilesNoReport) {
  CommunityViews v;
  BlockRun run;
  blockBen(v, run, false, false);
  EXPECT_EQ(run.messages, std::vector<QString>{qtr("tUSER_BLOCKED_SUCCESS")});
  const Json blocks = v.rows("user_blocks");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]["is_spam"], false);
  EXPECT_EQ(blocks[0]["is_reported"], false);
  EXPECT_TRUE(v.rows("usercontent_reports").empty());
}

TEST(BlockUser, AlsoReportFilesTheGuidelinesReportOnlyWithAContentId) {
  CommunityViews v;
  BlockRun run;
  blockBen(v, run, true, true);
  EXPECT_EQ(run.messages, (std::vector<QString>{qtr("tUSER_BLOCKED_SUCCESS"), qtr("tUSER_REPORTED")}));
  const Json reports = v.rows("usercontent_reports");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["reason"], "violates community guidelines");
  EXPECT_EQ(reports[0]["content_type"], "review");
  EXPECT_EQ(reports[0]["content_id"], "7");
  EXPECT_EQ(v.rows("user_blocks")[0]["is_spam"], true);

  v.system("user_blocks", QuerySpec::Action::remove, nullptr, {Filter::where("blocked_id", FilterOp::eq, v.ben)});
  BlockRun withoutContent;
  blockBen(v, withoutContent, false, true, std::nullopt);
  EXPECT_EQ(withoutContent.messages, std::vector<QString>{qtr("tUSER_BLOCKED_SUCCESS")});
  EXPECT_EQ(v.rows("usercontent_reports").size(), 1u);
}

struct BlockFailureCase {
  const char* name;
  std::function<void(CommunityViews&)> before;
  int blocksBefore;            // how often Ben is blocked first
  const char* messageKey;      // the bar's message
  const char* hintKey;         // the friendly bar's hint; "" for a plain bar
};

class BlockFailures : public ::testing::TestWithParam<BlockFailureCase> {};

TEST_P(BlockFailures, AreShownOnThePageAndStoreNothingMore) {
  CommunityViews v;
  for (int i = 0; i < GetParam().blocksBefore; ++i) {
    BlockRun first;
    blockBen(v, first, false, false);
  }
  GetParam().before(v);
  BlockRun run;
  blockBen(v, run, false, true);
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(v.host.snackbarText(), qtr(GetParam().messageKey));
  const std::string hint = GetParam().hintKey;
  if (!hint.empty()) {
    auto* shown = v.find<QLabel>(v.host.snackbarWidget(), "friendly-error.hint");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), qtr(hint));
  }
  v.backend->setUnreachable(false);
  EXPECT_EQ(v.rows("user_blocks").size(), static_cast<std::size_t>(GetParam().blocksBefore));
  EXPECT_TRUE(v.rows("usercontent_reports").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, BlockFailures,
    ::testing::Values(BlockFailureCase{"Twice", [](CommunityViews&) {}, 1, "tUSER_ALREADY_BLOCKED", ""},
                      BlockFailureCase{"SignedOut", [](CommunityViews& v) { v.signOut(); }, 0, "tNO_USER_FOUND",
                                       "tERR_HINT_RESTART"},
                      BlockFailureCase{"Offline", [](CommunityViews& v) { v.backend->setUnreachable(true); }, 0,
                                       "tUSER_BLOCK_FAILED", "tERR_HINT_INTERNET"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockUser, BlockingOneselfIsRefusedBeforeAnyDialog) {
  CommunityViews v;
  BlockRun run;
  BlockUserRequest request;
  request.contentType = "player_profile";
  request.context = v.page;
  request.currentUserId = v.ann;
  request.targetUserId = v.ann;
  request.showMessage = [&run](const QString& text) { run.messages.push_back(text); };
  spawnFn([&run, request]() -> Task<void> {
    co_await blockUser(request);
    run.done = true;
  });
  ASSERT_TRUE(v.until([&] { return run.done; }));
  EXPECT_EQ(run.messages, std::vector<QString>{qtr("tCANNOT_BLOCK_SELF")});
  EXPECT_EQ(v.host.topModal(), nullptr);
}

// ---- the blocked users list ----

TEST(BlockedUsersDialog, ListsOneOrThreeBlockedUsersAndUnblocksTheLast) {
  CommunityViews v;
  const std::string dan = v.account("dan@example.org", "Dan");
  const std::string eve = v.account("eve@example.org", "Eve");
  v.as("ann@example.org");
  UserBlockSupabaseDataSource blocks(v.backend);
  auto names = [&](BlockedUsersDialog* list) {
    std::vector<std::string> out;
    for (const auto& e : list->entries()) out.push_back(e.nickname.toStdString());
    std::sort(out.begin(), out.end());
    return out;
  };
  ASSERT_EQ(testing::runTask(blocks.blockUser(v.ben, false, false), &v.time).outcome, BlockUserOutcome::blocked);
  {
    BlockedUsersDialog one(v.page);
    ASSERT_TRUE(v.until([&] { return !one.loading(); }));
    EXPECT_EQ(names(&one), std::vector<std::string>{"Ben"});
  }
  v.system("users", QuerySpec::Action::update, Json{{"nickname", nullptr}}, {Filter::where("id", FilterOp::eq, eve)});
  testing::runTask(blocks.blockUser(dan, false, false), &v.time);
  testing::runTask(blocks.blockUser(eve, false, false), &v.time);
  {
    BlockedUsersDialog three(v.page);
    ASSERT_TRUE(v.until([&] { return !three.loading(); }));
    EXPECT_EQ(names(&three), (std::vector<std::string>{"Ben", "Dan", "Unknown"}));
  }
  for (const std::string& id : {dan, eve})
    v.system("user_blocks", QuerySpec::Action::remove, nullptr, {Filter::where("blocked_id", FilterOp::eq, id)});

  bool closed = false;
  spawnFn([&]() -> Task<void> {
    co_await showBlockedUsersDialog(v.page);
    closed = true;
  });
  QWidget* dialog = v.dialog("blockedUsers.dialog");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(v.until([&] { return v.find(dialog, QString::fromStdString("blockedUsers.unblock." + v.ben)) != nullptr; }));
  v.click(dialog, QString::fromStdString("blockedUsers.unblock." + v.ben));
  ASSERT_TRUE(v.until([&] { return v.find(dialog, "blockedUsers.empty") != nullptr; }));
  EXPECT_EQ(v.host.snackbarText(), qtr("tUSER_UNBLOCKED"));
  EXPECT_TRUE(v.rows("user_blocks").empty());
  v.click(dialog, "blockedUsers.close");
  EXPECT_TRUE(v.until([&] { return closed; }));
}

TEST(BlockedUsersDialog, SignedOutTheLoadingFailureIsLoggedAndTheListStaysUsable) {
  CommunityViews v;
  v.signOut();
  BlockedUsersDialog list(v.page);
  ASSERT_TRUE(v.until([&] { return !list.loading(); }));
  EXPECT_TRUE(list.entries().empty());
  EXPECT_NE(v.find(&list, "blockedUsers.empty"), nullptr);
}

}  // namespace
}  // namespace grv
