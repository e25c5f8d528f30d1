#pragma once
// Keeps the records that the process logger writes while a test runs.
#include <memory>
#include <string>
#include <vector>

#include "platform/log/logger.h"

namespace grv {

class CapturedLog {
 public:
  CapturedLog() : sink_(std::make_shared<Sink>()) { logger().addSink(sink_); }
  ~CapturedLog() { logger().removeSink(sink_); }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  const std::vector<LogRecord>& records() const { return sink_->records; }
  // The records whose message contains `part`.
  std::vector<LogRecord> matching(const std::string& part) const {
    std::vector<LogRecord> out;
    for (const auto& r : sink_->records)
      if (r.message.find(part) != std::string::npos) out.push_back(r);
    return out;
  }
  // Every message, error and stack text, for checks that something never appears.
  std::string allText() const {
    std::string text;
    for (const auto& r : sink_->records) text += r.message + "\n" + r.error.value_or("") + "\n";
    return text;
  }
  void clear() { sink_->records.clear(); }

 private:
  struct Sink final : LogSink {
    void write(const LogRecord& record) override { records.push_back(record); }
    bool isLocal() const override { return true; }
    std::vector<LogRecord> records;
  };
  std::shared_ptr<Sink> sink_;
};

}  // namespace grv
