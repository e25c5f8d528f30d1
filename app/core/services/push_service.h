#pragma once
// The push message service as the shell sees it: a readiness signal and the current
// subscription id. On this desktop system there is no push service: the readiness signal is
// completed with "not ready" at start-up, so no subscription id is ever read.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/json/json_fwd.h"

namespace grv {

class PushService {
 public:
  virtual ~PushService() = default;
  // Waits for the readiness signal, at most `limit`: true when the service is ready.
  virtual Task<bool> waitUntilReady(Duration limit, Scheduler* scheduler) = 0;
  // The current subscription id, when the service has one.
  virtual std::optional<std::string> subscriptionId() = 0;
  // Detaches this device from the signed-in user (sign-out). Nothing to do without a service.
  virtual Task<void> logout();
};

// The desktop's push service: never ready, no subscription id.
class DesktopPushService final : public PushService {
 public:
  Task<bool> waitUntilReady(Duration, Scheduler*) override { co_return false; }
  std::optional<std::string> subscriptionId() override { return std::nullopt; }
};

PushService& pushService();
void setPushService(std::shared_ptr<PushService> service);

// A push subscription id: a UUID, 8-4-4-4-12 hexadecimal digits in either case.
bool isSubscriptionId(const std::string& text);

struct SanitizedIds {
  std::vector<std::string> ids;
  bool changed = false;  // something was dropped, trimmed or not a text
};
// The stored id list cleaned: text entries only, trimmed, valid ids, first of repeats, in order.
SanitizedIds sanitizeSubscriptionIds(const Json& stored);

}  // namespace grv
