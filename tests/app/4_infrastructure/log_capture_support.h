#pragma once
// Collects what the process logger records for the life of the object (every level).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/logger.h"

namespace grv::testing {

class ProcessLogCapture {
 public:
  ProcessLogCapture() : previousLevel_(logger().level()) {
    logger().setLevel(LogLevel::trace);
    logger().addSink(sink_);
  }
  ~ProcessLogCapture() {
    logger().removeSink(sink_);
    logger().setLevel(previousLevel_);
  }
  const std::vector<LogRecord>& records() const { return sink_->records; }
  // The records of a level whose message starts with `start`.
  std::vector<LogRecord> matching(LogLevel level, std::string_view start) const {
    std::vector<LogRecord> out;
    for (const auto& r : sink_->records)
      if (r.level == level && r.message.starts_with(start)) out.push_back(r);
    return out;
  }

 private:
  struct Sink : LogSink {
    void write(const LogRecord& record) override { records.push_back(record); }
    bool isLocal() const override { return true; }
    std::vector<LogRecord> records;
  };
  std::shared_ptr<Sink> sink_ = std::make_shared<Sink>();
  LogLevel previousLevel_;
};

}  // namespace grv::testing
