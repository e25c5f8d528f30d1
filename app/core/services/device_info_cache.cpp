#include "app/core/services/device_info_cache.h"

#include <QSysInfo>

#include "app/core/app_build.h"
#include "app/core/app_preferences.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

struct Values {
  std::string device = DeviceInfoCache::kUnknownDevice;
  std::string appVersion = DeviceInfoCache::kUnknownVersion;
};

Values& values() {
  static Values v;
  return v;
}

}  // namespace

std::string DeviceInfoCache::device() { return values().device; }
std::string DeviceInfoCache::appVersion() { return values().appVersion; }

bool DeviceInfoCache::isResolved() {
  return values().device != kUnknownDevice && values().appVersion != kUnknownVersion;
}

void DeviceInfoCache::set(std::string device, std::string appVersion) {
  values().device = std::move(device);
  values().appVersion = std::move(appVersion);
}

void DeviceInfoCache::clear() { values() = Values{}; }

std::string DeviceInfoCache::formatDeviceInfo(const std::string& text) {
  if (text.empty()) return kUnknownDevice;
  const Json decoded = parseJson(text).value_or(Json());
  if (!decoded.is_object() || !decoded.contains("on")) return text;
  const Json& on = decoded["on"];
  const std::string value = on.is_string() ? on.get<std::string>() : on.dump();
  if (value.empty() || value == "Unknown" || on.is_null()) return kUnknownDevice;
  return value;
}

Task<void> DeviceInfoCache::initLocal() {
  auto& v = values();
  try {
    auto prefs = appPreferences();
    if (auto d = prefs->getString(kDeviceKey); d && !d->empty()) v.device = *d;
    if (auto a = prefs->getString(kAppVersionKey); a && !a->empty()) v.appVersion = *a;
  } catch (const std::exception& e) {
    logger().debug(std::string("DeviceInfoCache: stored values not read: ") + e.what());
  }
  try {
    const std::string live = formatDeviceInfo(getDeviceInfo().dump());
    if (live != kUnknownDevice) v.device = live;
  } catch (const std::exception& e) {
    logger().debug(std::string("DeviceInfoCache: device lookup failed: ") + e.what());
  }
  try {
    const std::string version = getAppVersion();
    if (!version.empty() && version != "+") v.appVersion = version;
  } catch (const std::exception& e) {
    logger().debug(std::string("DeviceInfoCache: version lookup failed: ") + e.what());
  }
  logger().debug("DeviceInfoCache ready: device=" + v.device + ", appVersion=" + v.appVersion);
  persist();
  co_return;
}

Task<void> DeviceInfoCache::init(std::optional<CustomUser> user) {
  auto& v = values();
  if (user) {
    if (v.device == kUnknownDevice) {
      const std::string fromUser = formatDeviceInfo(user->deviceInfo.value_or(""));
      if (fromUser != kUnknownDevice) v.device = fromUser;
    }
    if (v.appVersion == kUnknownVersion && !user->appVersion.empty()) v.appVersion = user->appVersion;
  }
  if (isResolved()) {
    logger().debug("DeviceInfoCache from user: device=" + v.device + ", appVersion=" + v.appVersion);
    persist();
    co_return;
  }
  co_await initLocal();
}

void DeviceInfoCache::persist() {
  try {
    auto prefs = appPreferences();
    Json changes = Json::object();
    if (values().device != kUnknownDevice) changes[kDeviceKey] = values().device;
    if (values().appVersion != kUnknownVersion) changes[kAppVersionKey] = values().appVersion;
    if (!changes.empty()) (void)prefs->setMany(changes);
  } catch (...) {
    // Storing is a convenience for the next start; the values in memory stay right.
  }
}

Json getDeviceInfo() {
  const std::string system = QSysInfo::prettyProductName().toStdString();
  if (system.empty()) return Json{{"on", QSysInfo::kernelType().toStdString() + " (no device_info)"}};
  return Json{{"on", system + " - " + QSysInfo::kernelVersion().toStdString() + " - " +
                         QSysInfo::currentCpuArchitecture().toStdString()}};
}

std::string getAppVersion() {
  const PackageInfo info = packageInfo();
  std::string joined = info.version + "+" + info.buildNumber;
  if (joined.empty() || joined == "+") return "2.6.0+137";
  return joined;
}

}  // namespace grv
