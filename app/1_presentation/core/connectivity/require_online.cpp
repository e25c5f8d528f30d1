#include "app/1_presentation/core/connectivity/require_online.h"

#include <QWidget>

#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "platform/di/service_locator.h"
#include "platform/ui/overlay_host.h"

namespace grv {

bool requireOnlineOrShowSnackbar(QWidget* context, const QString& message, std::shared_ptr<ConnectivityCubit> cubit) {
  if (!cubit) cubit = sl().get<ConnectivityCubit>();
  if (!cubit->isOffline()) return true;
  for (QWidget* w = context; w; w = w->parentWidget()) {
    if (auto* host = dynamic_cast<ui::OverlayHost*>(w)) {
      host->showSnackbar(message);
      break;
    }
  }
  return false;
}

}  // namespace grv
