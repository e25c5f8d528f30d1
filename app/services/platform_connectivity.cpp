#include "app/services/platform_connectivity.h"

#include <QNetworkInformation>
#include <QObject>
#include <QPointer>

#include "platform/log/logger.h"

namespace grv {

std::string_view toName(ConnectionType type) {
  switch (type) {
    case ConnectionType::wifi: return "wifi";
    case ConnectionType::ethernet: return "ethernet";
    case ConnectionType::mobile: return "mobile";
    case ConnectionType::vpn: return "vpn";
    case ConnectionType::bluetooth: return "bluetooth";
    case ConnectionType::other: return "other";
    case ConnectionType::none: return "none";
  }
  return "other";
}

namespace {

class SystemPlatformConnectivity final : public PlatformConnectivity {
 public:
  SystemPlatformConnectivity() {
    if (!QNetworkInformation::loadDefaultBackend()) {
      logger().info("No network information from the platform; connection kinds read as \"other\"");
      return;
    }
    info_ = QNetworkInformation::instance();
    auto announce = [this] {
      auto now = current();
      if (now == last_) return;
      last_ = now;
      changes_.add(now);
    };
    last_ = current();
    QObject::connect(info_, &QNetworkInformation::reachabilityChanged, &context_, announce);
    QObject::connect(info_, &QNetworkInformation::transportMediumChanged, &context_, announce);
  }

  Task<std::vector<ConnectionType>> checkConnectivity() override { co_return current(); }
  Stream<std::vector<ConnectionType>> onConnectivityChanged() override { return changes_.stream(); }

 private:
  std::vector<ConnectionType> current() const {
    if (!info_) return {ConnectionType::other};
    using R = QNetworkInformation::Reachability;
    const R reach = info_->reachability();
    if (reach == R::Disconnected) return {};
    switch (info_->transportMedium()) {
      case QNetworkInformation::TransportMedium::Ethernet: return {ConnectionType::ethernet};
      case QNetworkInformation::TransportMedium::Cellular: return {ConnectionType::mobile};
      case QNetworkInformation::TransportMedium::WiFi: return {ConnectionType::wifi};
      case QNetworkInformation::TransportMedium::Bluetooth: return {ConnectionType::bluetooth};
      default: return {ConnectionType::other};
    }
  }

  QPointer<QNetworkInformation> info_;
  QObject context_;  // ends the signal connections with this object
  std::vector<ConnectionType> last_;
  StreamController<std::vector<ConnectionType>> changes_{true};
};

}  // namespace

std::shared_ptr<PlatformConnectivity> systemPlatformConnectivity() {
  return std::make_shared<SystemPlatformConnectivity>();
}

}  // namespace grv
