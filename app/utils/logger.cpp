#include "app/utils/logger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <vector>

#include "app/services/global_error_handler.h"
#include "app/utils/analytics_helper.h"
#include "app/utils/network_error_classifier.h"

namespace grv {

namespace {

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (true) {
    auto nl = text.find('\n');
    lines.push_back(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

std::string ReleaseLogSink::trimStackTrace(std::string_view stack) {
  auto lines = splitLines(stack);
  if (lines.size() <= kKeptLines) return std::string(stack);
  std::vector<std::string_view> own;
  for (std::size_t i = kKeptLines; i < lines.size() && own.size() < kOwnLinesAfter; ++i) {
    if (error_text::isOwnCodeFrame(lines[i])) own.push_back(lines[i]);
  }
  std::string out;
  for (std::size_t i = 0; i < kKeptLines; ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  if (own.empty()) return out;
  out += "\n...   <frames omitted>";
  for (auto line : own) {
    out += '\n';
    out += line;
  }
  return out;
}

void ReleaseLogSink::write(const LogRecord& record) {
  try {
    if (record.level == LogLevel::error) {
      if ((record.error && isNetworkError(*record.error)) || isNetworkError(record.message)) return;
    } else if (record.level != LogLevel::fatal) {
      return;
    }
    LogRecord copy = record;
    if (!copy.stackTrace || isBlank(*copy.stackTrace)) copy.stackTrace = currentStackTrace(2);
    // The analytics queue lives on the loop thread; records from other threads are handed over.
    auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
      QMetaObject::invokeMethod(
          app, [weak = analytics_, copy] { ReleaseLogSink(weak).trackLog(copy); }, Qt::QueuedConnection);
      return;
    }
    trackLog(copy);
  } catch (...) {
    // Logging never throws.
  }
}

void ReleaseLogSink::trackLog(const LogRecord& record) {
  try {
    auto analytics = analytics_.lock();
    if (!analytics) return;
    Json metadata = Json::object();
    metadata["message"] = record.message;
    if (record.error) metadata["error"] = *record.error;
    metadata["stacktrace"] = trimStackTrace(record.stackTrace.value_or(""));
    analytics->track(record.level == LogLevel::fatal ? "log_fatal" : "log_error", std::move(metadata));
  } catch (...) {
  }
}

std::shared_ptr<ReleaseLogSink> installReleaseLogger(std::weak_ptr<AnalyticsHelper> analytics, Logger* log) {
  auto sink = std::make_shared<ReleaseLogSink>(std::move(analytics));
  (log ? *log : logger()).addSink(sink);
  return sink;
}

}  // namespace grv
