#pragma once
// DeviceInfoCache: the installation's device description and installed version, kept at hand
// for diagnostics (analytics events are stamped with them). "unknown_device" and
// "unknown_version" until known; the last known values are stored in the preferences "device"
// and "app_version" (a placeholder is never stored).
#include <optional>
#include <string>

#include "app/3_domain/entities/custom_user.h"
#include "platform/async/task.h"
#include "platform/json/json_fwd.h"

namespace grv {

class DeviceInfoCache {
 public:
  static constexpr const char* kUnknownDevice = "unknown_device";
  static constexpr const char* kUnknownVersion = "unknown_version";
  static constexpr const char* kDeviceKey = "device";
  static constexpr const char* kAppVersionKey = "app_version";

  static std::string device();
  static std::string appVersion();
  static bool isResolved();
  static void set(std::string device, std::string appVersion);
  // Back to "unknown" (tests).
  static void clear();

  // Fills both values from the preferences and from live lookups, then stores them; never fails.
  static Task<void> initLocal();
  // Completes missing values from a user record, then stores them (or runs initLocal while a
  // value is still unknown); never fails.
  static Task<void> init(std::optional<CustomUser> user);
  // A stored device-info text as a device description: the "on" of a JSON object, or the text
  // itself when it is not such an object; "unknown_device" for empty text and "Unknown".
  static std::string formatDeviceInfo(const std::string& text);

 private:
  static void persist();
};

// The device description record of this computer: {"on": "<system> - <kernel> - <architecture>"}.
Json getDeviceInfo();
// The installed package's version, "+" and build number.
std::string getAppVersion();

}  // namespace grv
