#include "platform/log/logger.h"

#include <execinfo.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace grv {

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::trace: return "TRACE";
    case LogLevel::debug: return "DEBUG";
    case LogLevel::info: return "INFO";
    case LogLevel::warning: return "WARNING";
    case LogLevel::error: return "ERROR";
    case LogLevel::fatal: return "FATAL";
  }
  return "UNKNOWN";
}

ConsoleSink::ConsoleSink(std::ostream* out) : out_(out ? out : &std::cerr) {}

std::string ConsoleSink::format(const LogRecord& r) {
  std::string text = r.time.toUtc().toIso8601String() + " [" + std::string(levelName(r.level)) + "] " + r.message;
  if (r.error) text += "\n  error: " + *r.error;
  if (r.stackTrace && !r.stackTrace->empty()) {
    std::istringstream lines(*r.stackTrace);
    for (std::string line; std::getline(lines, line);) text += "\n    " + line;
  }
  return text;
}

void ConsoleSink::write(const LogRecord& record) {
  std::string text = format(record);
  std::lock_guard lock(mutex_);
  *out_ << text << '\n';
  out_->flush();
}

namespace {
LogLevel defaultLevel(LogBuild build) { return build == LogBuild::release ? LogLevel::info : LogLevel::trace; }
}  // namespace

Logger::Logger(LogBuild build) : Logger(build, defaultLevel(build)) {}
Logger::Logger(LogBuild build, LogLevel level) : build_(build), level_(level) {}

void Logger::setLevel(LogLevel level) {
  std::lock_guard lock(mutex_);
  level_ = level;
}

LogLevel Logger::level() const {
  std::lock_guard lock(mutex_);
  return level_;
}

bool Logger::isEnabled(LogLevel level) const { return level >= this->level(); }

void Logger::addSink(std::shared_ptr<LogSink> sink) {
  if (!sink) return;
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
}

void Logger::removeSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(mutex_);
  std::erase(sinks_, sink);
}

void Logger::log(LogLevel level, std::string_view message, std::optional<std::string> error,
                 std::optional<std::string> stackTrace) {
  std::vector<std::shared_ptr<LogSink>> sinks;
  {
    std::lock_guard lock(mutex_);
    if (level < level_) return;
    sinks = sinks_;
  }
  LogRecord record{level, std::string(message), std::move(error), std::move(stackTrace), clock().now()};
  const bool mayLeave = build_ == LogBuild::debug || level >= LogLevel::error;
  std::lock_guard write(writeMutex_);
  for (const auto& sink : sinks) {
    if (!sink->isLocal() && !mayLeave) continue;
    try {
      sink->write(record);
    } catch (const std::exception& e) {
      // A broken sink must not take logging (or the caller) down with it.
      std::cerr << "log sink failed: " << e.what() << '\n';
    } catch (...) {
      std::cerr << "log sink failed\n";
    }
  }
}

Logger& logger() {
  static Logger* instance = [] {
    auto* l = new Logger();  // never destroyed: logging stays usable during shutdown
    l->addSink(std::make_shared<ConsoleSink>());
    return l;
  }();
  return *instance;
}

std::string currentStackTrace(int skip) {
  void* frames[64];
  int count = ::backtrace(frames, 64);
  char** symbols = ::backtrace_symbols(frames, count);
  std::string text;
  for (int i = std::max(skip, 0); i < count; ++i) {
    if (!text.empty()) text += '\n';
    text.push_back('#');
    text.append(std::to_string(i - skip));
    text.push_back(' ');
    text.append(symbols && symbols[i] ? std::string_view(symbols[i]) : std::string_view("?"));
  }
  std::free(symbols);
  return text;
}

}  // namespace grv
