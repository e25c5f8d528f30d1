#include "platform/log/logger.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace grv;

namespace {

struct FixedClock : Clock {
  DateTime now() const override { return DateTime::utc(2024, 5, 6, 7, 8, 9); }
};

// Installs a fixed clock for one test.
struct ClockScope {
  FixedClock fixed;
  ClockScope() { installClock(&fixed); }
  ~ClockScope() { installClock(nullptr); }
};

std::vector<LogLevel> allLevels() {
  return {LogLevel::trace, LogLevel::debug, LogLevel::info, LogLevel::warning, LogLevel::error, LogLevel::fatal};
}

}  // namespace

TEST(Logger, RecordsBelowTheLevelAreDroppedForEverySink) {
  Logger log(LogBuild::debug, LogLevel::warning);
  std::vector<LogLevel> got;
  log.addSink(std::make_shared<CallbackSink>([&](const LogRecord& r) { got.push_back(r.level); }));
  for (LogLevel l : allLevels()) log.log(l, "x");
  EXPECT_EQ(got, (std::vector<LogLevel>{LogLevel::warning, LogLevel::error, LogLevel::fatal}));
  EXPECT_FALSE(log.isEnabled(LogLevel::info));
  log.setLevel(LogLevel::trace);
  log.trace("t");
  EXPECT_EQ(got.back(), LogLevel::trace);
}

TEST(Logger, ReleaseBuildKeepsDiagnosticRecordsInsideTheProcess) {
  struct Case {
    LogBuild build;
    std::vector<LogLevel> forwarded;
  };
  for (const Case& c : {Case{LogBuild::release, {LogLevel::error, LogLevel::fatal}}, Case{LogBuild::debug, allLevels()}}) {
    SCOPED_TRACE(c.build == LogBuild::release ? "release" : "debug");
    Logger log(c.build, LogLevel::trace);
    std::ostringstream console;
    std::vector<LogLevel> forwarded;
    log.addSink(std::make_shared<ConsoleSink>(&console));
    log.addSink(std::make_shared<CallbackSink>([&](const LogRecord& r) { forwarded.push_back(r.level); }));
    for (LogLevel l : allLevels()) log.log(l, std::string(levelName(l)) + " line");
    EXPECT_EQ(forwarded, c.forwarded);
    for (LogLevel l : allLevels())  // the console (local) sees everything at its level
      EXPECT_NE(console.str().find(std::string(levelName(l)) + " line"), std::string::npos);
  }
  EXPECT_EQ(Logger(LogBuild::release).level(), LogLevel::info);
  EXPECT_EQ(Logger(LogBuild::debug).level(), LogLevel::trace);
}

TEST(Logger, RecordCarriesErrorStackAndClockTime) {
  ClockScope time;
  Logger log(LogBuild::release);
  std::optional<LogRecord> seen;
  std::ostringstream console;
  log.addSink(std::make_shared<CallbackSink>([&](const LogRecord& r) { seen = r; }));
  log.addSink(std::make_shared<ConsoleSink>(&console));
  log.error("[PREFS] could not remove corrupt prefs file", "permission denied", "frame a\nframe b");
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->level, LogLevel::error);
  EXPECT_EQ(seen->message, "[PREFS] could not remove corrupt prefs file");
  EXPECT_EQ(seen->error, "permission denied");
  EXPECT_EQ(seen->stackTrace, "frame a\nframe b");
  EXPECT_EQ(seen->time, DateTime::utc(2024, 5, 6, 7, 8, 9));
  EXPECT_EQ(console.str(),
            "2024-05-06T07:08:09.000Z [ERROR] [PREFS] could not remove corrupt prefs file\n"
            "  error: permission denied\n    frame a\n    frame b\n");
}

TEST(Logger, AFailingSinkDoesNotStopTheOthers) {
  Logger log(LogBuild::debug);
  int delivered = 0;
  log.addSink(std::make_shared<CallbackSink>([](const LogRecord&) { throw std::runtime_error("sink down"); }));
  auto counting = std::make_shared<CallbackSink>([&](const LogRecord&) { ++delivered; });
  log.addSink(counting);
  EXPECT_NO_THROW(log.info("a"));
  EXPECT_EQ(delivered, 1);
  log.removeSink(counting);
  log.info("b");
  EXPECT_EQ(delivered, 1);
  EXPECT_FALSE(currentStackTrace().empty());
}
