#pragma once
// Helpers for the outbox tests: stand-ins for the repositories a replay calls, a settable
// signed-in user, and a logger that keeps what it was given.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <exception>
#include <stdexcept>

#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/garden_repository.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/backend/backend_test_support.h"
#include "platform/log/logger.h"

namespace grv::outboxtest {

// Runs the task to its end, turning the Qt loop (and firing what is due on `time`, without
// moving it) meanwhile; rethrows its failure.
template <class T>
T finish(Task<T> task, FakeScheduler* time = nullptr) {
  return testing::runTask(std::move(task), time);
}

class SettableUser final : public CurrentUserId {
 public:
  explicit SettableUser(std::string id = "u1") : id_(std::move(id)) {}
  std::string currentUserId() const override { return id_; }
  void set(std::string id) { id_ = std::move(id); }

 private:
  std::string id_;
};

// A garden repository whose answers the test decides; it records each call as "<method>:<id>".
class ScriptedGardenRepository final : public GardenRepository {
 public:
  std::vector<std::string> calls;
  std::vector<bool> queueFlags;  // the queueOnFailure of each call that has one
  // The answer of the next writes (default: success); called with the call's text.
  std::function<std::optional<DBFailure>(const std::string& call)> failure = [](const std::string&) {
    return std::optional<DBFailure>();
  };
  // While set, writes answer only when the test calls release().
  bool hold = false;
  std::vector<std::function<void()>> held;
  void release() {
    auto answers = std::move(held);
    held.clear();
    for (auto& a : answers) a();
  }
  std::function<std::optional<GardenPlant>(std::int64_t id)> localPlant = [](std::int64_t id) {
    GardenPlant plant;
    plant.id = id;
    return std::optional(plant);
  };

  void createGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) override {
    answer("createGarden:" + std::to_string(garden.id.value_or(0)), garden, std::move(done));
  }
  void updateGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) override {
    answer("updateGarden:" + std::to_string(garden.id.value_or(0)), garden, std::move(done));
  }
  void removeGarden(std::int64_t id, bool queueOnFailure, Completion<Result<void, DBFailure>> done) override {
    queueFlags.push_back(queueOnFailure);
    answerVoid("removeGarden:" + std::to_string(id), std::move(done));
  }
  void addGardenPlant(GardenPlant plant, Completion<Result<GardenPlant, DBFailure>> done) override {
    answer("addGardenPlant:" + std::to_string(plant.id.value_or(0)), plant, std::move(done));
  }
  void editGardenPlant(GardenPlant plant, bool queueOnFailure, Completion<Result<GardenPlant, DBFailure>> done) override {
    queueFlags.push_back(queueOnFailure);
    answer("editGardenPlant:" + std::to_string(plant.id.value_or(0)), plant, std::move(done));
  }
  void removeGardenPlant(std::int64_t id, bool queueOnFailure, Completion<Result<void, DBFailure>> done) override {
    queueFlags.push_back(queueOnFailure);
    answerVoid("removeGardenPlant:" + std::to_string(id), std::move(done));
  }
  void readGardenPlantLocal(std::int64_t id, Completion<std::optional<GardenPlant>> done) override {
    calls.push_back("readGardenPlantLocal:" + std::to_string(id));
    done(localPlant(id));
  }

  // The rest of the repository: replays never call it.
  void getGarden(std::int64_t, Completion<Result<Garden, DBFailure>> done) override { done(unused()); }
  void getGardenLocal(std::int64_t, Completion<Result<Garden, DBFailure>> done) override { done(unused()); }
  void getGardenRemote(std::int64_t, Completion<Result<Garden, DBFailure>> done) override { done(unused()); }
  void getGardenCount(std::string, Completion<std::int64_t> done) override { done(0); }
  void getGardenPlantCount(std::int64_t, Completion<Result<std::int64_t, DBFailure>> done) override { done(unused()); }
  void fetchGardenRoadmap(std::int64_t, Completion<Json> done) override { done(Json::object()); }
  NoticeSubscription watchAllGardens(GardenAccessScope, std::optional<std::int64_t>,
                                     std::function<void(const std::vector<Garden>&)>) override {
    return nullptr;
  }
  void whenInitialSyncDone(std::function<void()> done) override { done(); }
  void triggerManualSync(Completion<std::exception_ptr> done) override { done(nullptr); }
  void updateGardenUnlockedAwards(std::int64_t, std::vector<std::string>, Completion<Result<void, DBFailure>> done) override {
    done(unused());
  }
  void updateGardenRoadmap(std::int64_t, Json, Completion<Result<void, DBFailure>> done) override { done(unused()); }
  void removeGardenPlants(std::vector<std::int64_t>, Completion<Result<void, DBFailure>> done) override {
    done(unused());
  }

 private:
  static std::unexpected<DBFailure> unused() { return std::unexpected(DBFailure::unexpectedWithMessage("not a replay call")); }
  template <class T>
  void answer(std::string call, T value, Completion<Result<T, DBFailure>> done) {
    calls.push_back(call);
    auto f = failure(call);
    later([done = std::move(done), f, value = std::move(value)] {
      if (f) return done(std::unexpected(*f));
      done(value);
    });
  }
  void answerVoid(std::string call, Completion<Result<void, DBFailure>> done) {
    calls.push_back(call);
    auto f = failure(call);
    later([done = std::move(done), f] {
      if (f) return done(std::unexpected(*f));
      done({});
    });
  }
  void later(std::function<void()> answer) {
    if (hold) {
      held.push_back(std::move(answer));
    } else {
      answer();
    }
  }
};

// A logger at every level whose records the test reads.
struct RecordingLog {
  Logger log{LogBuild::debug, LogLevel::trace};
  std::shared_ptr<std::vector<LogRecord>> records = std::make_shared<std::vector<LogRecord>>();
  RecordingLog() {
    log.addSink(std::make_shared<CallbackSink>([records = records](const LogRecord& r) { records->push_back(r); }));
  }
  std::vector<LogRecord> errors() const {
    std::vector<LogRecord> out;
    for (const auto& r : *records)
      if (r.level == LogLevel::error) out.push_back(r);
    return out;
  }
  bool has(const std::string& text) const {
    for (const auto& r : *records)
      if (r.message.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace grv::outboxtest
