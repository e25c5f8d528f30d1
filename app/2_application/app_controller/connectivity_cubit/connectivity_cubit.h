#pragma once
// ConnectivityCubit: the interface's view of connectivity. hasInternetAccess follows the
// connectivity service (online exactly when its status is online; its probe decides, never the
// platform); connectionType is the first kind of connection the platform reports (none for an
// empty list), for display only. Platform errors are ignored; the last known values stay.
#include <memory>
#include <optional>

#include "app/3_domain/repositories/app_status.h"
#include "app/services/platform_connectivity.h"
#include "platform/async/stream.h"
#include "platform/state/cubit.h"

namespace grv {

class ConnectivityService;

struct ConnectivityState {
  bool hasInternetAccess = false;
  ConnectionType connectionType = ConnectionType::none;

  ConnectivityState copyWith(std::optional<ConnectionType> type, std::optional<bool> internet = std::nullopt) const {
    return ConnectivityState{internet.value_or(hasInternetAccess), type.value_or(connectionType)};
  }
  bool operator==(const ConnectivityState&) const = default;
};

class ConnectivityCubit : public Cubit<ConnectivityState>, public ConnectivityStatus {
 public:
  ConnectivityCubit(std::shared_ptr<PlatformConnectivity> platform, std::shared_ptr<ConnectivityService> service);

  bool hasInternetAccess() const override { return state().hasInternetAccess; }
  bool isOffline() const { return !state().hasInternetAccess; }
  // Ends both subscriptions, then closes the holder.
  void close();

 private:
  void applyTypes(const std::vector<ConnectionType>& types);

  std::shared_ptr<PlatformConnectivity> platform_;
  std::shared_ptr<ConnectivityService> service_;
  Subscription platformTypes_;
  Subscription statuses_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace grv
