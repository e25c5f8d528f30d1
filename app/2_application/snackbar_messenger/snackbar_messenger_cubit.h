#pragma once
// SnackbarMessengerCubit: shows short messages at the bottom of the app window for code that has
// no view of its own (state holders). It holds the app's messenger key (a SnackbarPresenter:
// the root view's overlay host once it exists) and never touches widgets itself. A message that
// looks like a network error is replaced by the friendly offline text while the device is
// offline. A message shown before the app view exists is dropped.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/state/cubit.h"

namespace grv {

class ConnectivityStatus;

enum class SnackbarType { info };

enum class SnackbarStyle {
  standard,  // the theme's snack bar colours
  primary,   // the theme's primary colour, on-primary text
};

struct SnackbarRequest {
  std::string message;
  std::string buttonMessage;           // the action button's label
  std::function<void()> buttonCallback;  // none: no action button
  std::chrono::milliseconds duration = std::chrono::seconds(4);
  SnackbarStyle style = SnackbarStyle::standard;
};

// Where snack bars appear. present() hides the current snack bar, shows the new one and answers
// true; false when there is no app view to show it in.
class SnackbarPresenter {
 public:
  virtual ~SnackbarPresenter() = default;
  virtual bool present(const SnackbarRequest& request) = 0;
};

class SnackbarMessengerCubit : public Cubit<SnackbarType> {
 public:
  // `connectivity` may be null: the device then counts as online.
  SnackbarMessengerCubit(std::shared_ptr<SnackbarPresenter> messengerKey,
                         std::shared_ptr<ConnectivityStatus> connectivity);

  void showSnackbar(std::string message, std::string buttonMessage = "",
                    std::function<void()> buttonCallback = {});
  void showSnackbar(SnackbarRequest request);

  // Whether the text holds one of the markers of a network error ("SocketException",
  // "Failed host lookup", "ClientException", "WebSocketChannelException",
  // "AuthRetryableFetchException").
  static bool looksLikeNetworkError(std::string_view message);

 private:
  bool deviceOnline() const;

  std::shared_ptr<SnackbarPresenter> messengerKey_;
  std::shared_ptr<ConnectivityStatus> connectivity_;
};

}  // namespace grv
