#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/4_infrastructure/repositories/day_plants_multisource_repository_impl.h"
#include "platform/log/logger.h"

namespace grv {
namespace {

class FakeDayPlantSource : public DayPlantsRepository {
 public:
  explicit FakeDayPlantSource(Result<DayPlant, DBFailure> answer) : answer(std::move(answer)) {}
  void get(Completion<Result<DayPlant, DBFailure>> done) override {
    ++gets;
    done(answer);
  }
  void getCached(Completion<Result<DayPlant, DBFailure>> done) override {
    ++cachedGets;
    done(answer);
  }
  Result<DayPlant, DBFailure> answer;
  int gets = 0;
  int cachedGets = 0;
};

class RecordingSink : public LogSink {
 public:
  void write(const LogRecord& record) override { records.push_back(record); }
  bool isLocal() const override { return true; }
  std::vector<LogRecord> records;
};

DayPlant dayPlant(std::int64_t id) { return DayPlant{id, DateTime::utc(2024, 5, static_cast<int>(id)), Plant(id * 10, "p", "q")}; }

struct Sources {
  std::shared_ptr<FakeDayPlantSource> local = std::make_shared<FakeDayPlantSource>(dayPlant(1));
  std::shared_ptr<FakeDayPlantSource> remote = std::make_shared<FakeDayPlantSource>(dayPlant(2));
};

TEST(DayPlantsMultisourceRepository, FreshAnswersFromTheBackendCachedOnesFromTheDevice) {
  Sources s;
  DayPlantsMultisourceRepositoryImpl repo(s.local, s.remote);
  std::optional<Result<DayPlant, DBFailure>> answer;
  auto keep = [&](Result<DayPlant, DBFailure> r) { answer = std::move(r); };

  repo.get(keep);
  ASSERT_TRUE(answer && answer->has_value());
  EXPECT_EQ(**answer, dayPlant(2));
  repo.getCached(keep);
  ASSERT_TRUE(answer && answer->has_value());
  EXPECT_EQ(**answer, dayPlant(1));
  // The local source answers the cached request through its own get(): its copy while current.
  EXPECT_EQ(s.local->gets, 1);
  EXPECT_EQ(s.local->cachedGets + s.remote->cachedGets, 0);

  const DBFailure failure = DBFailure::plantNotFound();  // e.g. the catalogue lacks the plant
  s.remote->answer = fail(failure);
  repo.get(keep);
  ASSERT_TRUE(answer && !answer->has_value());
  EXPECT_TRUE(answer->error() == failure);
}

TEST(DayPlantsMultisourceRepository, UpdatingTheLocalCopyAnswersSuccessAfterADiagnosticLine) {
  Sources s;
  Logger log(LogBuild::debug, LogLevel::trace);
  auto sink = std::make_shared<RecordingSink>();
  log.addSink(sink);
  DayPlantsMultisourceRepositoryImpl repo(s.local, s.remote, &log);

  int calls = 0;
  repo.updateLocalFromRemote([&](Result<void, DBFailure> r) {
    ++calls;
    EXPECT_TRUE(r.has_value());
  });
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(sink->records.size(), 1u);
  EXPECT_EQ(sink->records[0].level, LogLevel::debug);
  // Nothing is transferred: neither source is asked.
  EXPECT_EQ(s.local->gets + s.local->cachedGets + s.remote->gets + s.remote->cachedGets, 0);
}

}  // namespace
}  // namespace grv
