#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"

#include "app/services/connectivity_service.h"
#include "platform/log/logger.h"

namespace grv {

ConnectivityCubit::ConnectivityCubit(std::shared_ptr<PlatformConnectivity> platform,
                                     std::shared_ptr<ConnectivityService> service)
    : Cubit(ConnectivityState{}), platform_(std::move(platform)), service_(std::move(service)) {
  // The status stream begins with the current status, so the flag is right at once.
  statuses_ = service_->statusStream().listen([this](const ConnectionStatus& status) {
    if (isClosed()) return;
    emit(state().copyWith(std::nullopt, status == ConnectionStatus::online));
  });
  if (!platform_) return;
  std::weak_ptr<bool> alive = alive_;
  spawnFn([this, alive, platform = platform_]() -> Task<void> {
    try {
      const auto types = co_await platform->checkConnectivity();
      if (alive.lock()) applyTypes(types);
    } catch (...) {
      // the platform's answer is informational; without it the last known value stays
    }
  });
  try {
    platformTypes_ = platform_->onConnectivityChanged().listen(
        [this](const std::vector<ConnectionType>& types) { applyTypes(types); }, [](std::exception_ptr) {});
  } catch (...) {
  }
}

void ConnectivityCubit::applyTypes(const std::vector<ConnectionType>& types) {
  if (isClosed()) return;
  std::string names;
  for (ConnectionType t : types) names += (names.empty() ? "" : ", ") + std::string(toName(t));
  logger().debug("Connectivity type changed → [" + names + "]");
  emit(state().copyWith(types.empty() ? ConnectionType::none : types.front()));
}

void ConnectivityCubit::close() {
  platformTypes_.cancel();
  statuses_.cancel();
  Cubit::close();
}

}  // namespace grv
