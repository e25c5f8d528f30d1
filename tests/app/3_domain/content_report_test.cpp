#include <gtest/gtest.h>

#include "app/3_domain/usecases/report_usecases.h"
#include "platform/json/json.h"

namespace grv {
namespace {

UserContentReport valid() {
  UserContentReport r;
  r.userId = "reporter";
  r.targetUserId = "target";
  r.contentType = "comment";
  r.contentId = "c9";
  r.reason = "spam";
  r.createdAt = DateTime::utc(2024, 6, 1);
  return r;
}

TEST(UserContentReport, ValidationOrderAndLimits) {
  auto with = [](auto change) {
    auto r = valid();
    change(r);
    return r.getValidationError();
  };
  EXPECT_FALSE(valid().getValidationError());
  EXPECT_FALSE(with([](auto& r) { r.reason = std::string(500, 'x'); }));
  EXPECT_EQ(with([](auto& r) { r.reason = std::string(501, 'x'); }), "Reason cannot exceed 500 characters");
  EXPECT_FALSE(with([](auto& r) { r.additionalDetails = std::string(1000, 'd'); }));
  EXPECT_EQ(with([](auto& r) { r.additionalDetails = std::string(1001, 'd'); }),
            "Additional details cannot exceed 1000 characters");
  EXPECT_EQ(with([](auto& r) {
              r.userId = "";
              r.reason = std::string(600, 'x');
            }),
            "User ID is required");
  EXPECT_EQ(with([](auto& r) {
              r.targetUserId = r.userId;
              r.reason = std::string(600, 'x');
            }),
            "Cannot report yourself");
  EXPECT_EQ(with([](auto& r) { r.targetUserId = ""; }), "Target user ID is required");
  EXPECT_EQ(with([](auto& r) { r.contentType = ""; }), "Content type is required");
  EXPECT_EQ(with([](auto& r) { r.contentId = ""; }), "Content ID is required");
  EXPECT_EQ(with([](auto& r) { r.reason = ""; }), "Reason is required");
  // Characters, not bytes: 500 umlauts are 1000 bytes but a valid reason.
  std::string umlauts;
  for (int i = 0; i < 500; ++i) umlauts += "\xC3\xBC";
  EXPECT_FALSE(with([&](auto& r) { r.reason = umlauts; }));
}

TEST(UserContentReport, EqualityIgnoresReasonTimesDetailsAndStatus) {
  auto a = valid(), b = valid();
  b.reason = "rude";
  b.status = "resolved";
  b.additionalDetails = "x";
  b.createdAt = DateTime::utc(2025, 1, 1);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  b.contentId = "c10";
  EXPECT_NE(a, b);
}

TEST(UserContentReport, JsonFormAndTextForm) {
  auto r = valid();
  EXPECT_EQ(toJsonText(r.toJson()),
            R"({"user_id":"reporter","target_user_id":"target","content_type":"comment","content_id":"c9",)"
            R"("reason":"spam","created_at":"2024-06-01T00:00:00.000Z","report_status":"pending"})");
  r.id = 5;
  r.additionalDetails = "more";
  Json j = r.toJson();
  EXPECT_EQ(j["id"], 5);
  EXPECT_EQ(j["additional_details"], "more");
  auto back = UserContentReport::fromMap(j);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, r);
  EXPECT_EQ(back->additionalDetails, "more");
  EXPECT_EQ(UserContentReport::fromMap({{"user_id", "a"}})->status, "pending");
  EXPECT_EQ(r.toString(),
            "UserContentReport{id: 5, userId: reporter, targetUserId: target, contentType: comment, contentId: c9, "
            "reason: spam, createdAt: 2024-06-01T00:00:00.000Z, status: pending}");
}

class FakeReports : public ReportRepository {
 public:
  std::optional<Result<bool, ReportFailure>> reported = Result<bool, ReportFailure>(false);
  std::vector<std::string> calls;
  void addReport(UserContentReport r, Completion<Result<ReportDone, ReportFailure>> done) override {
    calls.push_back("add " + r.contentId);
    done(ReportDone{});
  }
  void hasUserReportedContent(std::string u, std::string t, std::string c,
                              Completion<Result<bool, ReportFailure>> done) override {
    calls.push_back("has " + u + "/" + t + "/" + c);
    done(*reported);
  }
  void updateReportStatus(std::int64_t id, std::string s, Completion<Result<ReportDone, ReportFailure>> done) override {
    calls.push_back("status " + std::to_string(id) + " " + s);
    done(ReportDone{});
  }
  void getAllReports(int limit, Completion<Result<std::vector<UserContentReport>, ReportFailure>> done) override {
    calls.push_back("all " + std::to_string(limit));
    done(std::vector<UserContentReport>{valid()});
  }
};

template <class T>
std::optional<Result<T, ReportFailure>> capture(auto&& run) {
  std::optional<Result<T, ReportFailure>> out;
  run([&](const Result<T, ReportFailure>& r) { out.emplace(r); });
  return out;
}

TEST(AddReportUseCase, ValidatesThenRefusesDuplicatesThenStores) {
  auto repo = std::make_shared<FakeReports>();
  AddReportUseCase add(repo);
  auto bad = valid();
  bad.reason = "";
  auto r = capture<ReportDone>([&](auto done) { add.call(bad, done); });
  ASSERT_FALSE(*r);
  EXPECT_TRUE(r->error().is(ReportFailure::Kind::ReportValidationFailure));
  EXPECT_TRUE(repo->calls.empty());

  repo->reported = Result<bool, ReportFailure>(true);
  r = capture<ReportDone>([&](auto done) { add.call(valid(), done); });
  ASSERT_FALSE(*r);
  EXPECT_TRUE(r->error().is(ReportFailure::Kind::ReportDuplicateFailure));
  EXPECT_EQ(r->error().message(), "You have already reported this content");

  const auto serverDown = ReportFailure::server("down");
  repo->reported = Result<bool, ReportFailure>(fail(serverDown));
  r = capture<ReportDone>([&](auto done) { add.call(valid(), done); });
  ASSERT_FALSE(*r);
  EXPECT_EQ(r->error(), serverDown);  // passed through unchanged

  repo->calls.clear();
  repo->reported = Result<bool, ReportFailure>(false);
  r = capture<ReportDone>([&](auto done) { add.call(valid(), done); });
  EXPECT_TRUE(*r);
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"has reporter/comment/c9", "add c9"}));
}

TEST(UpdateReportStatusUseCase, ChecksIdThenStatus) {
  auto repo = std::make_shared<FakeReports>();
  UpdateReportStatusUseCase update(repo);
  const std::tuple<std::int64_t, std::string, std::string> cases[] = {
      {0, "resolved", "Report ID must be greater than 0"},
      {0, "", "Report ID must be greater than 0"},
      {3, "", "Status cannot be empty"},
      {3, "Resolved", "Invalid status. Must be one of: pending, reviewed, resolved, dismissed"},
  };
  for (const auto& [id, status, message] : cases) {
    auto r = capture<ReportDone>([&](auto done) { update.call(id, status, done); });
    ASSERT_FALSE(*r);
    EXPECT_EQ(r->error().message(), message);
  }
  EXPECT_TRUE(repo->calls.empty());
  EXPECT_TRUE(*capture<ReportDone>([&](auto done) { update.call(3, "dismissed", done); }));
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"status 3 dismissed"}));
}

TEST(GetAllReportsUseCase, LimitFromOneToHundred) {
  auto repo = std::make_shared<FakeReports>();
  GetAllReportsUseCase all(repo);
  using List = std::vector<UserContentReport>;
  for (int bad : {0, 101, -5}) {
    auto r = capture<List>([&](auto done) { all.call(bad, done); });
    ASSERT_FALSE(*r);
    EXPECT_EQ(r->error().message(), "Limit must be between 1 and 100");
  }
  EXPECT_TRUE(repo->calls.empty());
  EXPECT_TRUE(*capture<List>([&](auto done) { all.call(100, done); }));
  EXPECT_TRUE(*capture<List>([&](auto done) { all.call(done); }));
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"all 100", "all 10"}));
}

}  // namespace
}  // namespace grv
