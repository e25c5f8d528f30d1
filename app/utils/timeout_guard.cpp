#include "app/utils/timeout_guard.h"

#include "platform/log/logger.h"

namespace grv::timeout_guard_detail {

long long wholeSeconds(Duration d) { return static_cast<long long>(d.count() / 1'000'000); }

void logTimedOut(const std::string& label, Duration d) {
  const std::string secs = std::to_string(wholeSeconds(d));
  // The error is a time-out, which the release logger's network filter keeps out of the reports.
  const TimeoutException failure(label + " exceeded " + secs + "s", d);
  logger().error("TimeoutGuard: \"" + label + "\" exceeded " + secs + "s", failure.what(), currentStackTrace(2));
}

void logLateFailure(const std::string& label, std::exception_ptr error) {
  logger().debug("TimeoutGuard: \"" + label + "\" failed after it had already timed out: " + describeException(error));
}

}  // namespace grv::timeout_guard_detail
