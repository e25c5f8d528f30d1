#pragma once
// Helpers for the account tests (repositories and state holders): a task driver on the fake
// scheduler, an embedded backend in memory with a few accounts, a recording page host for the
// sign-in flows, and a capture of the process log.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/2_application/auth/auth_flow.h"
#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/log/logger.h"
#include "platform/secrets/secret_store.h"
#include <map>

namespace grv::accounttest {

// Runs the task to its end, firing what is due on `time` (without moving it) and turning the Qt
// loop meanwhile; rethrows its failure.
template <class T>
T finish(FakeScheduler& time, Task<T> task) {
  return testing::runTask(std::move(task), &time);
}

// Awaits a Completion-style call.
template <class T>
T answer(FakeScheduler& time, std::function<void(std::function<void(T)>)> call) {
  return finish<T>(time, awaitCallback<T>(std::move(call)));
}

// Fires what is due now, a few rounds (work that posts more work).
inline void settle(FakeScheduler& time) {
  for (int i = 0; i < 20; ++i) {
    time.flush();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
}

// What a sign-in flow asked of its page.
class RecordingHost final : public AuthFlowHost {
 public:
  bool isMounted = true;
  std::vector<std::string> calls;  // "replace:HomeRoute", "afterFrame:SignInRoute", "closeTop", "snack:<text>"
  std::vector<AuthDestination> destinations;

  bool mounted() const override { return isMounted; }
  void replace(AuthDestination d) override { note("replace:", std::move(d)); }
  void replaceAfterFrame(AuthDestination d) override { note("afterFrame:", std::move(d)); }
  void replaceAll(AuthDestination d) override { note("replaceAll:", std::move(d)); }
  void closeTopRoute() override { calls.push_back("closeTop"); }
  void showSnackBar(std::string text) override { calls.push_back("snack:" + text); }

  std::string joined() const {
    std::string out;
    for (const auto& c : calls) out += (out.empty() ? "" : " ") + c;
    return out;
  }

 private:
  void note(const char* how, AuthDestination d) {
    calls.push_back(how + d.routeName());
    destinations.push_back(std::move(d));
  }
};

// A secret store in memory whose operations can be made to fail.
class MemorySecretStore final : public SecretStore {
 public:
  std::map<std::string, std::string> values;
  bool failReads = false;
  bool failWrites = false;
  int writes = 0;

  Task<Result<std::optional<std::string>, SecretError>> read(std::string key) override {
    if (failReads) co_return fail(SecretError{SecretError::Kind::failed, "memory store: read " + key + " failed"});
    const auto it = values.find(key);
    if (it == values.end()) co_return std::optional<std::string>();
    co_return std::optional<std::string>(it->second);
  }
  Task<Result<void, SecretError>> write(std::string key, std::string value) override {
    if (failWrites) co_return fail(SecretError{SecretError::Kind::failed, "memory store: write " + key + " failed"});
    ++writes;
    values[key] = std::move(value);
    co_return Result<void, SecretError>();
  }
  Task<Result<void, SecretError>> remove(std::string key) override {
    values.erase(key);
    co_return Result<void, SecretError>();
  }
  std::string name() const override { return "the memory store"; }
};

// Collects every record of the process logger while it lives.
class LogCapture {
 public:
  LogCapture() : previous_(logger().level()) {
    logger().setLevel(LogLevel::trace);
    logger().addSink(sink_);
  }
  ~LogCapture() {
    logger().removeSink(sink_);
    logger().setLevel(previous_);
  }
  const std::vector<LogRecord>& records() const { return sink_->records; }
  // Every record's message, error and stack as one text per record.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& r : sink_->records) out.push_back(r.message + " | " + r.error.value_or("") + " | " + r.stackTrace.value_or(""));
    return out;
  }
  bool contains(const std::string& part) const {
    for (const auto& line : lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  struct Sink : LogSink {
    void write(const LogRecord& record) override { records.push_back(record); }
    bool isLocal() const override { return true; }
    std::vector<LogRecord> records;
  };
  std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
  LogLevel previous_;
};

}  // namespace grv::accounttest
