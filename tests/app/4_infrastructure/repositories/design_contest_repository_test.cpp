// The design contests' store: a contest read by id is kept; a missing one is NotFound; backend
// refusals map to their codes.
#include "app/4_infrastructure/repositories/design_contest_repository_impl.h"

#include <gtest/gtest.h>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

struct DesignContestStore {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  DesignContestRepositoryImpl repo{backend};

  DesignContestStore() {
    declareEmbeddedBackendTables(*backend);
    (void)testing::runTask(backend->auth().signUp("player@example.org", "secret-1"), &time);
  }
  void storeContest(Json row) {
    CallContext staff;
    staff.service = true;
    QuerySpec insert;
    insert.table = "design_contests";
    insert.action = QuerySpec::Action::insert;
    insert.values = std::move(row);
    backend->query(staff, insert);
  }
  Result<DesignContest, DBFailure> get(const std::string& id) {
    return testing::runTask(awaitCallback<Result<DesignContest, DBFailure>>(
                                [this, id](auto done) { repo.getContest(id, std::move(done)); }),
                            &time);
  }
};

Json designContestRow(const std::string& id, std::optional<double> budget) {
  Json row = {{"id", id}, {"slug", "slug-" + id}, {"title", "Forest garden " + id},
              {"starts_at", "2026-01-01T00:00:00Z"}, {"ends_at", "2027-01-01T00:00:00Z"}, {"status", "active"}};
  if (budget) row["budget"] = *budget;
  return row;
}

TEST(DesignContestRepository, AContestReadByIdIsKeptAndAMissingOneIsNotFound) {
  DesignContestStore s;
  s.storeContest(designContestRow("c1", 1200));
  s.storeContest(designContestRow("c2", std::nullopt));
  EXPECT_FALSE(s.repo.cachedContest("c1")) << "nothing is kept before a read";

  auto read = s.get("c1");
  ASSERT_TRUE(read) << read.error().debugLabel();
  EXPECT_EQ(read->title, "Forest garden c1");
  EXPECT_EQ(read->budget, 1200);
  ASSERT_TRUE(s.repo.cachedContest("c1"));
  EXPECT_EQ(s.repo.cachedContest("c1")->budget, 1200);
  EXPECT_EQ(s.get("c2")->budget, 1500) << "a row without budget";

  auto missing = s.get("nope");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is(DBFailure::Kind::NotFoundFailure));
  EXPECT_FALSE(s.repo.cachedContest("nope"));

  s.backend->failNext("design_contests", 1);
  auto failed = s.get("c2");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().is(DBFailure::Kind::UnexpectedWithMessageFailure));
  EXPECT_EQ(s.repo.cachedContest("c2")->budget, 1500) << "a failed read leaves the memory as it was";
}

TEST(DesignContestRepository, BackendRefusalsMapToTheirCodes) {
  struct Case {
    std::string message;
    DBFailure::Kind kind;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"P0001: CONTEST_FROZEN", DBFailure::Kind::UnexpectedWithMessageFailure, "CONTEST_FROZEN"},
      {"CONTEST_NOT_OPEN and CONTEST_FROZEN", DBFailure::Kind::UnexpectedWithMessageFailure, "CONTEST_NOT_OPEN"},
      {"AUTH_REQUIRED", DBFailure::Kind::InsufficientPermissionsFailure, std::nullopt},
      {"busy", DBFailure::Kind::UnexpectedWithMessageFailure, "busy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto error = std::make_exception_ptr(BackendException::service(400, "P0001", c.message));
    const DBFailure failure = DesignContestRepositoryImpl::failureOf(error, "getContest");
    EXPECT_EQ(failure.kind(), c.kind);
    EXPECT_EQ(failure.text(), c.text);
  }
  const auto other = DesignContestRepositoryImpl::failureOf(std::make_exception_ptr(std::runtime_error("x")), "join");
  EXPECT_EQ(other.kind(), DBFailure::Kind::UnexpectedFailure);
}

}  // namespace
}  // namespace grv
