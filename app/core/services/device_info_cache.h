#pragma once
// The installation's device description and app version (with build number), stamped on every
// analytics event: "unknown_device" and "unknown_version" until they are known.
#include <string>

namespace grv {

class DeviceInfoCache {
 public:
  static constexpr const char* kUnknownDevice = "unknown_device";
  static constexpr const char* kUnknownVersion = "unknown_version";

  static std::string device() { return slot().device; }
  static std::string appVersion() { return slot().appVersion; }
  static void set(std::string device, std::string appVersion) {
    slot().device = std::move(device);
    slot().appVersion = std::move(appVersion);
  }
  // Back to "unknown" (tests).
  static void clear() { set(kUnknownDevice, kUnknownVersion); }

 private:
  struct Values {
    std::string device = kUnknownDevice;
    std::string appVersion = kUnknownVersion;
  };
  static Values& slot() {
    static Values values;
    return values;
  }
};

}  // namespace grv
