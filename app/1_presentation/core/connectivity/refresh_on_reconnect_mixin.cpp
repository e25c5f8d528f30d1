#include "app/1_presentation/core/connectivity/refresh_on_reconnect_mixin.h"

#include "app/services/connectivity_service.h"
#include "platform/di/service_locator.h"

namespace grv {

RefreshOnReconnectMixin::RefreshOnReconnectMixin(QWidget* host, std::shared_ptr<ConnectivityService> service)
    : host_(host), service_(std::move(service)) {}

void RefreshOnReconnectMixin::registerReconnectRefresh(std::function<void()> refresh) {
  reconnects_.cancel();
  if (!service_) service_ = sl().get<ConnectivityService>();
  QPointer<QWidget> host = host_;
  reconnects_ = service_->onReconnect().listen([host, refresh = std::move(refresh)](const std::monostate&) {
    if (host && refresh) refresh();
  });
}

}  // namespace grv
