#pragma once
// Logger: records with a level, sent to sinks.
//
// Levels, lowest first: trace, debug, info, warning, error, fatal. A record below the logger's
// level is dropped. Sinks are either local (the console sink: standard error of this process)
// or forwarding (a callback sink, e.g. the shell's bridge to analytics, which sends records
// out of the process).
//
// Release builds (NDEBUG): diagnostic records (below error) never leave the process: they go
// to local sinks only, and forwarding sinks receive error and fatal records alone. The default
// level is info in release builds and trace in debug builds; setLevel() changes it. A logger
// made for a test chooses the build kind explicitly.
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/date_time.h"

namespace grv {

enum class LogLevel { trace, debug, info, warning, error, fatal };

// "TRACE", "DEBUG", "INFO", "WARNING", "ERROR", "FATAL"
std::string_view levelName(LogLevel level);

struct LogRecord {
  LogLevel level = LogLevel::info;
  std::string message;
  std::optional<std::string> error;       // text of the error that caused the record
  std::optional<std::string> stackTrace;  // where it happened
  DateTime time;                          // from clock()
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogRecord& record) = 0;
  // Local sinks keep records inside the process; others may send them elsewhere.
  virtual bool isLocal() const = 0;
};

// Writes one line per record (plus indented error and stack lines) to a stream, standard error
// by default: "2024-01-01T00:00:00.000Z [ERROR] message".
class ConsoleSink final : public LogSink {
 public:
  explicit ConsoleSink(std::ostream* out = nullptr);
  void write(const LogRecord& record) override;
  bool isLocal() const override { return true; }
  static std::string format(const LogRecord& record);

 private:
  std::ostream* out_;
  std::mutex mutex_;
};

// Hands every record it receives to a function (forwarding).
class CallbackSink final : public LogSink {
 public:
  explicit CallbackSink(std::function<void(const LogRecord&)> fn) : fn_(std::move(fn)) {}
  void write(const LogRecord& record) override { fn_(record); }
  bool isLocal() const override { return false; }

 private:
  std::function<void(const LogRecord&)> fn_;
};

enum class LogBuild { debug, release };

#ifdef NDEBUG
inline constexpr LogBuild kThisBuild = LogBuild::release;
#else
inline constexpr LogBuild kThisBuild = LogBuild::debug;
#endif

class Logger {
 public:
  explicit Logger(LogBuild build = kThisBuild);
  Logger(LogBuild build, LogLevel level);

  void setLevel(LogLevel level);
  LogLevel level() const;
  LogBuild build() const { return build_; }
  bool isEnabled(LogLevel level) const;

  void addSink(std::shared_ptr<LogSink> sink);
  void removeSink(const std::shared_ptr<LogSink>& sink);

  void log(LogLevel level, std::string_view message, std::optional<std::string> error = std::nullopt,
           std::optional<std::string> stackTrace = std::nullopt);
  void trace(std::string_view message) { log(LogLevel::trace, message); }
  void debug(std::string_view message) { log(LogLevel::debug, message); }
  void info(std::string_view message) { log(LogLevel::info, message); }
  void warning(std::string_view message, std::optional<std::string> error = std::nullopt) {
    log(LogLevel::warning, message, std::move(error));
  }
  void error(std::string_view message, std::optional<std::string> error = std::nullopt,
             std::optional<std::string> stackTrace = std::nullopt) {
    log(LogLevel::error, message, std::move(error), std::move(stackTrace));
  }
  void fatal(std::string_view message, std::optional<std::string> error = std::nullopt,
             std::optional<std::string> stackTrace = std::nullopt) {
    log(LogLevel::fatal, message, std::move(error), std::move(stackTrace));
  }

 private:
  const LogBuild build_;
  mutable std::mutex mutex_;
  // Records may come from any thread; sinks get them one at a time (recursive: a sink may log).
  std::recursive_mutex writeMutex_;
  LogLevel level_;
  std::vector<std::shared_ptr<LogSink>> sinks_;
};

// The process logger: writes to standard error until other sinks are added.
Logger& logger();

// The calling thread's stack as text, one frame per line (symbol names where the program
// exports them), leaving out the `skip` innermost frames.
std::string currentStackTrace(int skip = 1);

}  // namespace grv
