#pragma once
// Collects the domain's diagnostic lines for the life of the object.
#include <string>
#include <vector>

#include "app/3_domain/core/domain_log.h"

namespace grv::testing {

class DomainLogCapture {
 public:
  DomainLogCapture() {
    previous_ = setDomainLogHook([this](const DomainLogEntry& e) { lines.push_back(e.message); });
  }
  ~DomainLogCapture() { setDomainLogHook(std::move(previous_)); }
  bool any(std::string_view start) const {
    for (const auto& l : lines)
      if (l.starts_with(start)) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  DomainLogHook previous_;
};

}  // namespace grv::testing
