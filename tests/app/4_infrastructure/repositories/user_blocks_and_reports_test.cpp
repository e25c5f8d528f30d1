// Blocks between users and content reports on the embedded backend: one block per pair, only
// the signed-in user's own rows, reports refused twice, and report rows read strictly.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/3_domain/repositories/user_repository.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/datasources/user_block_supabase_data_source.h"
#include "app/4_infrastructure/datasources/user_content_report_remote_data_source.h"
#include "app/4_infrastructure/models/user_content_report_model.h"
#include "app/4_infrastructure/repositories/outbox_support.h"
#include "app/4_infrastructure/repositories/user_content_report_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/user_repository_supabase_impl.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/embedded_backend.h"
#include "platform/json/json.h"

namespace grv {
namespace {

// Every table of the app and three accounts; Ann is signed in.
struct CommunityBackend {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> b{EmbeddedBackend::inMemory(time).release()};
  std::string ann, ben, cid;

  CommunityBackend() {
    declareEmbeddedBackendTables(*b);
    cid = account("cid@example.org");
    ben = account("ben@example.org");
    ann = account("ann@example.org");
  }
  std::string account(const std::string& email) {
    return outboxtest::finish(b->auth().signUp(email, "secret-1"), &time).user->id;
  }
  void as(const std::string& email) { outboxtest::finish(b->auth().signInWithPassword(email, "secret-1"), &time); }
  void signOut() { outboxtest::finish(b->auth().signOut(), &time); }
  Json rows(const std::string& table) {
    QuerySpec q;
    q.table = table;
    CallContext system;
    system.service = true;
    return b->query(system, q).data;
  }
  template <class T>
  T finish(Task<T> task) {
    return outboxtest::finish(std::move(task), &time);
  }
  template <class T, class Call>
  T answer(Call call) {
    std::optional<T> out;
    call([&out](T v) { out.emplace(std::move(v)); });
    QElapsedTimer clock;
    clock.start();
    while (!out && clock.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      time.flush();
    }
    if (!out) throw std::runtime_error("no answer");
    return std::move(*out);
  }
};

std::string failureText(const std::function<void()>& call) {
  try {
    call();
  } catch (...) {
    return errorText(std::current_exception());
  }
  return "no failure";
}

UserContentReport reportOf(const std::string& by, const std::string& target, const std::string& contentId) {
  UserContentReport r;
  r.userId = by;
  r.targetUserId = target;
  r.contentType = "review";
  r.contentId = contentId;
  r.reason = "rude";
  r.createdAt = DateTime::now();
  return r;
}

}  // namespace

TEST(UserBlocks, ASecondBlockOfTheSameUserIsAlreadyBlockedAndKeepsOneRowWithItsMarks) {
  CommunityBackend s;
  UserBlockSupabaseDataSource blocks(s.b);
  EXPECT_EQ(s.finish(blocks.blockUser(s.ben, true, false)).outcome, BlockUserOutcome::blocked);
  EXPECT_EQ(s.finish(blocks.blockUser(s.ben, false, true)).outcome, BlockUserOutcome::alreadyBlocked);
  const Json stored = s.rows("user_blocks");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["blocker_id"], s.ann);
  EXPECT_EQ(stored[0]["blocked_id"], s.ben);
  EXPECT_EQ(stored[0]["is_reported"], true);
  EXPECT_EQ(stored[0]["is_spam"], false);
  EXPECT_EQ(s.finish(blocks.getBlockedUserIds()), std::vector<std::string>{s.ben});
}

TEST(UserBlocks, SignedOutNothingIsSentAndTheListAndRemovalFail) {
  CommunityBackend s;
  s.signOut();
  UserBlockSupabaseDataSource blocks(s.b);
  EXPECT_EQ(s.finish(blocks.blockUser(s.ben, false, false)).outcome, BlockUserOutcome::noUser);
  EXPECT_TRUE(s.rows("user_blocks").empty());
  EXPECT_NE(failureText([&] { s.finish(blocks.getBlockedUserIds()); }).find("User not authenticated"), std::string::npos);
  EXPECT_NE(failureText([&] { s.finish(blocks.unblockUser(s.ben)); }).find("User not authenticated"), std::string::npos);
}

TEST(UserBlocks, AnUnreachableBackendIsAFailedOutcomeWithItsError) {
  CommunityBackend s;
  s.b->setUnreachable(true);
  UserBlockSupabaseDataSource blocks(s.b);
  const BlockUserResult result = s.finish(blocks.blockUser(s.ben, false, false));
  EXPECT_EQ(result.outcome, BlockUserOutcome::failed);
  ASSERT_TRUE(result.error);
  EXPECT_TRUE(isNetworkError(errorText(result.error)));
}

TEST(UserBlocks, UnblockingRemovesOnlyTheSignedInUsersBlock) {
  CommunityBackend s;
  s.as("ben@example.org");
  UserBlockSupabaseDataSource blocks(s.b);
  ASSERT_EQ(s.finish(blocks.blockUser(s.ann, false, false)).outcome, BlockUserOutcome::blocked);
  s.as("ann@example.org");
  EXPECT_TRUE(s.finish(blocks.getBlockedUserIds()).empty());
  ASSERT_EQ(s.finish(blocks.blockUser(s.ben, false, false)).outcome, BlockUserOutcome::blocked);
  UserBlockRepositoryImpl repo(std::make_shared<UserBlockSupabaseDataSource>(s.b));
  s.finish(repo.unblockUser(s.ben));
  s.finish(repo.unblockUser(s.cid));  // no block: no error
  EXPECT_TRUE(s.finish(repo.getBlockedUserIds()).empty());
  const Json left = s.rows("user_blocks");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["blocker_id"], s.ben);
}

TEST(ContentReports, AReportIsStoredOnceAndASecondInsertIsADuplicate) {
  CommunityBackend s;
  auto source = std::make_shared<UserContentReportRemoteDataSource>(s.b);
  auto users = std::make_shared<UserRepositorySupabaseImpl>(s.b, nullptr);
  auto repo = std::make_shared<UserContentReportRepositorySupabaseImpl>(source, users);
  auto has = [&] {
    return s.answer<Result<bool, ReportFailure>>(
        [&](auto done) { repo->hasUserReportedContent(s.ann, "review", "7", std::move(done)); });
  };
  EXPECT_EQ(has(), false);
  auto first = s.answer<Result<ReportDone, ReportFailure>>([&](auto done) { repo->addReport(reportOf(s.ann, s.ben, "7"), std::move(done)); });
  ASSERT_TRUE(first) << first.error().toString();
  EXPECT_EQ(has(), true);
  auto second = s.answer<Result<ReportDone, ReportFailure>>([&](auto done) { repo->addReport(reportOf(s.ann, s.ben, "7"), std::move(done)); });
  ASSERT_FALSE(second);
  EXPECT_TRUE(second.error().is(ReportFailure::Kind::ReportDuplicateFailure));
  EXPECT_EQ(second.error().message(), "Report already exists");
  const Json stored = s.rows("usercontent_reports");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["report_status"], "pending");
  EXPECT_EQ(stored[0]["target_user_id"], s.ben);
  for (const Json& user : s.rows("users"))
    EXPECT_EQ(user["report_count"], user["id"] == s.ben ? Json(1) : Json()) << user["id"];

  auto listed = s.answer<Result<std::vector<UserContentReport>, ReportFailure>>(
      [&](auto done) { repo->getAllReports(10, std::move(done)); });
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  ASSERT_TRUE(listed->front().id);
  auto settled = s.answer<Result<ReportDone, ReportFailure>>(
      [&](auto done) { repo->updateReportStatus(*listed->front().id, "resolved", std::move(done)); });
  EXPECT_TRUE(settled);
  EXPECT_EQ(s.rows("usercontent_reports")[0]["report_status"], "resolved");
}

TEST(ContentReports, BackendFailuresComeBackAsDatabaseFailuresWithTheOperationsPrefix) {
  CommunityBackend s;
  auto repo = std::make_shared<UserContentReportRepositorySupabaseImpl>(
      std::make_shared<UserContentReportRemoteDataSource>(s.b), nullptr);
  s.b->setUnreachable(true);
  auto added = s.answer<Result<ReportDone, ReportFailure>>([&](auto done) { repo->addReport(reportOf(s.ann, s.ben, "7"), std::move(done)); });
  ASSERT_FALSE(added);
  EXPECT_TRUE(added.error().is(ReportFailure::Kind::ReportDatabaseFailure));
  EXPECT_EQ(added.error().message().rfind("Failed to add report: ", 0), 0u);
  auto checked = s.answer<Result<bool, ReportFailure>>(
      [&](auto done) { repo->hasUserReportedContent(s.ann, "review", "7", std::move(done)); });
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error().message().rfind("Failed to check user report status: ", 0), 0u);
}

TEST(ContentReports, ReportRowsAreReadStrictlyWithTheirDocumentedDefaults) {
  Json row = {{"id", "42"},         {"user_id", "a"},    {"target_user_id", "b"},
              {"content_type", "comment"}, {"content_id", "7"}, {"reason", "spam"},
              {"created_at", "2026-03-01T10:00:00Z"}};
  const auto model = UserContentReportModel::fromJson(row);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->id, 42);
  EXPECT_EQ(model->reportStatus, "pending");
  EXPECT_FALSE(model->additionalDetails);
  Json words = row;
  words["id"] = "forty-two";
  EXPECT_EQ(UserContentReportModel::fromJson(words)->id, std::nullopt);
  for (const char* key : {"user_id", "reason", "created_at"}) {
    Json broken = row;
    broken.erase(key);
    EXPECT_FALSE(UserContentReportModel::fromJson(broken)) << key;
  }
  Json badDate = row;
  badDate["created_at"] = "yesterday";
  EXPECT_FALSE(UserContentReportModel::fromJson(badDate));

  std::vector<std::string> keys;
  const Json written = model->toJson();
  for (const auto& [key, value] : written.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"user_id", "target_user_id", "content_type", "content_id", "reason",
                                            "created_at", "report_status", "id"}));
}

}  // namespace grv
