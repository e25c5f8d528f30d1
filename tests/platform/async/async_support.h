#pragma once
// Test helpers for code on the loop: catching failures that reach the process-wide handler.
#include <string>
#include <vector>

#include "platform/async/task.h"

namespace grv::test {

// Collects what reaches the unhandled-failure handler while alive ("origin: message").
class CapturedFailures {
 public:
  CapturedFailures() {
    previous_ = setUnhandledTaskErrorHandler([this](std::exception_ptr e, const std::string& origin) {
      messages.push_back(origin + ": " + describeException(e));
    });
  }
  ~CapturedFailures() { setUnhandledTaskErrorHandler(std::move(previous_)); }
  CapturedFailures(const CapturedFailures&) = delete;
  CapturedFailures& operator=(const CapturedFailures&) = delete;

  std::vector<std::string> messages;

 private:
  UnhandledTaskErrorHandler previous_;
};

}  // namespace grv::test
