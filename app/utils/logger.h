#pragma once
// The release logger: error and fatal records of the process logger become the analytics events
// "log_error" and "log_fatal"; every lower level stays inside the process.
//
// Event metadata: "message" (the record's message), "error" (when the record has one) and
// "stacktrace": the record's stack, or the stack of the logging call when it has none, cut to
// 30 lines plus at most 15 later lines of our own code.
//
// Error records whose error or message is a network error (see isNetworkError) are dropped:
// a passing network problem is not a fault. Fatal records always go out. Logging never throws.
//
// Stacks: C++ has no portable way to take the current stack as text; std::stacktrace needs a
// library that this toolchain does not ship, so the stack of the logging call comes from
// backtrace() (currentStackTrace of the log module), with mangled symbol names.
#include <memory>
#include <string>
#include <string_view>

#include "platform/log/logger.h"

namespace grv {

class AnalyticsHelper;

class ReleaseLogSink final : public LogSink {
 public:
  static constexpr std::size_t kKeptLines = 30;
  static constexpr std::size_t kOwnLinesAfter = 15;

  explicit ReleaseLogSink(std::weak_ptr<AnalyticsHelper> analytics) : analytics_(std::move(analytics)) {}
  void write(const LogRecord& record) override;
  bool isLocal() const override { return false; }

  // The first 30 lines; of a longer stack, also up to 15 later lines that name our own code,
  // after a line "...   <frames omitted>".
  static std::string trimStackTrace(std::string_view stack);

 private:
  void trackLog(const LogRecord& record);
  std::weak_ptr<AnalyticsHelper> analytics_;
};

// Adds the release sink to `log` (the process logger by default) and returns it, so that it
// can be removed again.
std::shared_ptr<ReleaseLogSink> installReleaseLogger(std::weak_ptr<AnalyticsHelper> analytics,
                                                     Logger* log = nullptr);

}  // namespace grv
