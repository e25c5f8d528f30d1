#pragma once
// Shared pieces of the diagnostics tests: a sink that keeps every record it receives.
#include <memory>
#include <string>
#include <vector>

#include "platform/log/logger.h"

namespace grv::testing_support {

class RecordingSink final : public LogSink {
 public:
  explicit RecordingSink(bool local) : local_(local) {}
  void write(const LogRecord& record) override { records.push_back(record); }
  bool isLocal() const override { return local_; }
  std::vector<LogRecord> records;

  // Every record as the console would print it, one after the other.
  std::string allText() const {
    std::string text;
    for (const auto& r : records) text += ConsoleSink::format(r) + "\n";
    return text;
  }

 private:
  bool local_;
};

}  // namespace grv::testing_support
