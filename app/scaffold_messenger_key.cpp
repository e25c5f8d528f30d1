// The root view's snack bars for state holders: SnackbarMessengerCubit's requests shown on the
// overlay host that the root view placed in the ScaffoldMessengerKey.
#include "app/injection.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"

namespace grv {

bool ScaffoldMessengerKey::present(const SnackbarRequest& request) {
  if (!host) return false;
  ui::SnackbarLook look;
  look.maxLines = 2;
  if (request.style == SnackbarStyle::primary) {
    look.background = ui::currentTheme().colors.primary;
    look.foreground = ui::currentTheme().colors.onPrimary;
  }
  const QString text = QString::fromStdString(request.message);
  host->hideSnackbar();
  if (request.buttonCallback) {
    host->showSnackbarWithAction(text, QString::fromStdString(request.buttonMessage), request.buttonCallback,
                                 request.duration, look);
  } else {
    host->showSnackbar(text, request.duration, look);
  }
  return true;
}

}  // namespace grv
