#include "app/core/services/push_service.h"

#include <regex>

#include "platform/json/json.h"

namespace grv {

namespace {
std::shared_ptr<PushService>& pushServiceSlot() {
  static std::shared_ptr<PushService> service = std::make_shared<DesktopPushService>();
  return service;
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}
}  // namespace

Task<void> PushService::logout() { co_return; }

PushService& pushService() { return *pushServiceSlot(); }

void setPushService(std::shared_ptr<PushService> service) {
  pushServiceSlot() = service ? std::move(service) : std::make_shared<DesktopPushService>();
}

bool isSubscriptionId(const std::string& text) {
  static const std::regex pattern("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$");
  return std::regex_match(text, pattern);
}

SanitizedIds sanitizeSubscriptionIds(const Json& stored) {
  SanitizedIds out;
  if (!stored.is_array()) {
    out.changed = !stored.is_null();
    return out;
  }
  for (const Json& entry : stored) {
    if (!entry.is_string()) {
      out.changed = true;
      continue;
    }
    const std::string raw = entry.get<std::string>();
    const std::string id = trimmed(raw);
    if (id != raw) out.changed = true;
    if (!isSubscriptionId(id) || std::find(out.ids.begin(), out.ids.end(), id) != out.ids.end()) {
      out.changed = true;
      continue;
    }
    out.ids.push_back(id);
  }
  return out;
}

}  // namespace grv
