#pragma once
// Captures what the domain hands to its log hook while a test runs.
#include <string>
#include <vector>

#include "app/3_domain/core/domain_log.h"

namespace grv::testing_support {

class CapturedDomainLog {
 public:
  CapturedDomainLog() {
    previous_ = setDomainLogHook([this](const DomainLogEntry& e) { entries.push_back(e); });
  }
  ~CapturedDomainLog() { setDomainLogHook(std::move(previous_)); }
  CapturedDomainLog(const CapturedDomainLog&) = delete;
  CapturedDomainLog& operator=(const CapturedDomainLog&) = delete;

  std::size_t count(DomainLogLevel level) const {
    std::size_t n = 0;
    for (const auto& e : entries) n += e.level == level ? 1 : 0;
    return n;
  }
  bool has(const std::string& message) const {
    for (const auto& e : entries)
      if (e.message == message) return true;
    return false;
  }

  std::vector<DomainLogEntry> entries;

 private:
  DomainLogHook previous_;
};

}  // namespace grv::testing_support
