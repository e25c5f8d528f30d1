// Filing, listing and settling content reports: validation before any backend call, duplicates
// refused, and the states the screens follow.
#include "app/2_application/report/report_bloc.h"

#include <gtest/gtest.h>

#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::settle;

class ReportRepoFake final : public ReportRepository {
 public:
  std::vector<std::string> calls;
  std::vector<UserContentReport> stored;
  std::optional<ReportFailure> failAdd;

  void addReport(UserContentReport report, Completion<Result<ReportDone, ReportFailure>> done) override {
    calls.push_back("add:" + report.contentId);
    if (failAdd) return done(fail(*failAdd));
    stored.push_back(std::move(report));
    done(ReportDone{});
  }
  void hasUserReportedContent(std::string userId, std::string contentType, std::string contentId,
                              Completion<Result<bool, ReportFailure>> done) override {
    calls.push_back("has:" + contentId);
    for (const auto& r : stored)
      if (r.userId == userId && r.contentType == contentType && r.contentId == contentId) return done(true);
    done(false);
  }
  void updateReportStatus(std::int64_t reportId, std::string status,
                          Completion<Result<ReportDone, ReportFailure>> done) override {
    calls.push_back("status:" + std::to_string(reportId) + ":" + status);
    done(ReportDone{});
  }
  void getAllReports(int limit, Completion<Result<std::vector<UserContentReport>, ReportFailure>> done) override {
    calls.push_back("list:" + std::to_string(limit));
    done(stored);
  }
};

UserContentReport reportByAnn(std::string reason, std::string target = "ben") {
  UserContentReport r;
  r.userId = "ann";
  r.targetUserId = std::move(target);
  r.contentType = "review";
  r.contentId = "7";
  r.reason = std::move(reason);
  return r;
}

struct ReportBlocFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<ReportRepoFake> repo = std::make_shared<ReportRepoFake>();
  std::shared_ptr<ReportBloc> bloc;
  std::vector<ReportState> seen;
  Subscription sub;
  void SetUp() override {
    time.install();
    bloc = std::make_shared<ReportBloc>(repo);
    sub = bloc->stream().listen([this](const ReportState& s) { seen.push_back(s); });
  }
  void TearDown() override {
    bloc->close();
    installScheduler(nullptr);
  }
  // "loading", "success:<message>", "failure:<message>", "loaded:<count>" for each state seen.
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& s : seen) {
      if (std::holds_alternative<ReportLoading>(s)) out.push_back("loading");
      if (auto* ok = std::get_if<ReportSuccess>(&s)) out.push_back("success:" + ok->message);
      if (auto* bad = std::get_if<ReportFailureState>(&s)) out.push_back("failure:" + bad->failure.message());
      if (auto* list = std::get_if<ReportsLoaded>(&s)) out.push_back("loaded:" + std::to_string(list->reports.size()));
    }
    return out;
  }
};

TEST_F(ReportBlocFixture, AReportIsFiledOnceAndTheSecondIsADuplicate) {
  bloc->add(AddReport{reportByAnn("rude")});
  settle(time);
  bloc->add(AddReport{reportByAnn("still rude")});
  settle(time);
  EXPECT_EQ(kinds(), (std::vector<std::string>{"loading", "success:Report submitted successfully", "loading",
                                               "failure:You have already reported this content"}));
  EXPECT_EQ(repo->stored.size(), 1u);
  EXPECT_TRUE(std::get<ReportFailureState>(bloc->state()).failure.is(ReportFailure::Kind::ReportDuplicateFailure));
}

struct ReportRuleCase {
  const char* name;
  UserContentReport report;
  const char* failure;  // "" when it is filed
};

class ReportRules : public ReportBlocFixture, public ::testing::WithParamInterface<ReportRuleCase> {};

TEST_P(ReportRules, AreCheckedBeforeAnyBackendCall) {
  bloc->add(AddReport{GetParam().report});
  settle(time);
  const std::string failure = GetParam().failure;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<ReportLoading>(seen[0]));
  if (failure.empty()) {
    EXPECT_EQ(kinds()[1], "success:Report submitted successfully");
  } else {
    EXPECT_EQ(kinds()[1], "failure:" + failure);
    EXPECT_TRUE(repo->calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Validation, ReportRules,
    ::testing::Values(ReportRuleCase{"Self", reportByAnn("rude", "ann"), "Cannot report yourself"},
                      ReportRuleCase{"EmptyReason", reportByAnn(""), "Reason is required"},
                      ReportRuleCase{"Reason500", reportByAnn(std::string(500, 'x')), ""},
                      ReportRuleCase{"Reason501", reportByAnn(std::string(501, 'x')), "Reason cannot exceed 500 characters"},
                      ReportRuleCase{"Details1001",
                                     [] {
                                       auto r = reportByAnn("rude");
                                       r.additionalDetails = std::string(1001, 'x');
                                       return r;
                                     }(),
                                     "Additional details cannot exceed 1000 characters"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportBlocFixture, StatusChangesSkipLoadingAndRefuseBadInput) {
  bloc->add(UpdateReportStatus{3, "archived"});
  settle(time);
  bloc->add(UpdateReportStatus{0, "resolved"});
  settle(time);
  bloc->add(UpdateReportStatus{3, "resolved"});
  settle(time);
  EXPECT_EQ(kinds(), (std::vector<std::string>{
                         "failure:Invalid status. Must be one of: pending, reviewed, resolved, dismissed",
                         "failure:Report ID must be greater than 0", "success:Report status updated successfully"}));
  EXPECT_EQ(repo->calls, std::vector<std::string>{"status:3:resolved"});
}

TEST_F(ReportBlocFixture, ListingChecksTheLimitAfterLoading) {
  bloc->add(FetchAllReports{101});
  settle(time);
  bloc->add(FetchAllReports{50});
  settle(time);
  EXPECT_EQ(kinds(), (std::vector<std::string>{"loading", "failure:Limit must be between 1 and 100", "loading", "loaded:0"}));
  EXPECT_EQ(repo->calls, std::vector<std::string>{"list:50"});
}

TEST_F(ReportBlocFixture, AStorageFailureEndsInTheFailureState) {
  repo->failAdd = ReportFailure::database("Failed to add report: offline");
  bloc->add(AddReport{reportByAnn("rude")});
  settle(time);
  EXPECT_EQ(kinds(), (std::vector<std::string>{"loading", "failure:Failed to add report: offline"}));
}

}  // namespace
}  // namespace grv
