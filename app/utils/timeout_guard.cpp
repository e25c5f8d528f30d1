#include "app/utils/timeout_guard.h"

#include <cstdio>

namespace grv::timeout_guard_detail {

long long wholeSeconds(Duration d) { return static_cast<long long>(d.count() / 1'000'000); }

void logTimedOut(const std::string& label, Duration d) {
  std::string secs = std::to_string(wholeSeconds(d));
  std::fprintf(stderr, "TimeoutGuard: \"%s\" exceeded %ss\n", label.c_str(), secs.c_str());
}

void logLateFailure(const std::string& label, std::exception_ptr error) {
  std::fprintf(stderr, "TimeoutGuard: \"%s\" failed after it had already timed out: %s\n", label.c_str(),
               describeException(error).c_str());
}

}  // namespace grv::timeout_guard_detail
