#include "app/2_application/snackbar_messenger/snackbar_messenger_cubit.h"

#include <array>

#include "app/3_domain/repositories/app_status.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

SnackbarMessengerCubit::SnackbarMessengerCubit(std::shared_ptr<SnackbarPresenter> messengerKey,
                                               std::shared_ptr<ConnectivityStatus> connectivity)
    : Cubit(SnackbarType::info), messengerKey_(std::move(messengerKey)), connectivity_(std::move(connectivity)) {}

bool SnackbarMessengerCubit::looksLikeNetworkError(std::string_view message) {
  static constexpr std::array<std::string_view, 5> kMarkers = {
      "SocketException", "Failed host lookup", "ClientException", "WebSocketChannelException",
      "AuthRetryableFetchException"};
  for (auto marker : kMarkers)
    if (message.find(marker) != std::string_view::npos) return true;
  return false;
}

bool SnackbarMessengerCubit::deviceOnline() const {
  // A connectivity state that cannot be read counts as online: the check never stops a message.
  if (!connectivity_) return true;
  try {
    return connectivity_->hasInternetAccess();
  } catch (...) {
    logger().debug("Snackbar: connectivity check failed: " + describeException(std::current_exception()));
    return true;
  }
}

void SnackbarMessengerCubit::showSnackbar(std::string message, std::string buttonMessage,
                                          std::function<void()> buttonCallback) {
  SnackbarRequest request;
  request.message = std::move(message);
  request.buttonMessage = std::move(buttonMessage);
  request.buttonCallback = std::move(buttonCallback);
  showSnackbar(std::move(request));
}

void SnackbarMessengerCubit::showSnackbar(SnackbarRequest request) {
  if (looksLikeNetworkError(request.message) && !deviceOnline()) request.message = tr("tOFFLINE_GENERIC");
  if (!isClosed()) emit(SnackbarType::info);
  const bool shown = messengerKey_ && messengerKey_->present(request);
  if (!shown) logger().debug("Snackbar dropped (no app view yet): " + request.message);
}

}  // namespace grv
