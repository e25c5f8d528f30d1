#pragma once
// What the platform says about the device's network: the kinds of connection it has and their
// changes. Only informational: whether the app is online is the connectivity service's probe
// (connectivity_service.h), never the platform's word.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/async/stream.h"
#include "platform/async/task.h"

namespace grv {

enum class ConnectionType { wifi, ethernet, mobile, vpn, bluetooth, other, none };
std::string_view toName(ConnectionType type);  // "wifi", "ethernet", ...

class PlatformConnectivity {
 public:
  virtual ~PlatformConnectivity() = default;
  // The kinds of connection the platform reports now; empty when it has none.
  virtual Task<std::vector<ConnectionType>> checkConnectivity() = 0;
  // Every change of the reported kinds (an equal list is not repeated); may fail to listen.
  virtual Stream<std::vector<ConnectionType>> onConnectivityChanged() = 0;
};

// The system's network information (Qt's QNetworkInformation). Where the platform offers none,
// the kind is reported as "other" and no change is ever announced.
std::shared_ptr<PlatformConnectivity> systemPlatformConnectivity();

}  // namespace grv
