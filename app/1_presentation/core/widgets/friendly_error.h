#pragma once
// FriendlyError: how every screen reports a failed action. A floating message in the error
// colours with a leaf, a friendly headline picked at random, the message and a hint of what the
// user can do; the hint follows the kind of error (network, lost session, anything else).
#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/scheduler.h"

class QWidget;

namespace grv::ui {
class OverlayHost;
}

namespace grv {

class DBFailure;

// The action button of a friendly error bar.
struct FriendlyErrorAction {
  QString label;  // translated
  std::function<void()> onPressed;
};

// A friendly error bar that is not shown yet: the caller shows it on the host it chooses (the
// root one, when the page is about to close). The headline is picked when the bar is made.
struct FriendlyErrorBar {
  QString headline;
  QString message;
  QString hint;
  std::optional<FriendlyErrorAction> action;
  QColor background;  // the error container colours (darker on a dark window)
  QColor foreground;
  Duration duration = std::chrono::seconds(6);  // also with an action: the bar does not wait for it

  // Shows the bar on `host` (nothing without one).
  void showOn(ui::OverlayHost* host) const;
};

class FriendlyError {
 public:
  // Shows the message on the overlay host of `context` for 6 s; nothing without a host. `error`
  // is the error's text (it chooses the hint unless `hint` is given).
  static void show(QWidget* context, const QString& message, std::optional<std::string> error = std::nullopt,
                   std::optional<QString> hint = std::nullopt);
  // One of the three headlines, drawn anew for each message.
  static QString headline();
  // "tERR_HINT_INTERNET" for a network error, "tERR_HINT_RESTART" for a lost session, else
  // "tERR_HINT_RETRY" (translated).
  static QString hintForError(const std::optional<std::string>& error);
  // "PGRST301", "JWT expired" or "permission denied for table" in the text (case-sensitive).
  static bool isSessionLostError(std::string_view error);

  // The bar, not shown: error colours of the theme of `context`, a fresh headline.
  static FriendlyErrorBar snackBar(QWidget* context, const QString& message, const QString& hint,
                                   std::optional<FriendlyErrorAction> action = std::nullopt);
  // Shows detailFor(failure) with hintFor(failure) on the host of `context`; nothing without one.
  static void showForFailure(QWidget* context, const DBFailure& failure,
                             std::optional<FriendlyErrorAction> action = std::nullopt);
  // "tERR_HINT_RESTART" for no user and unexpected failures, "tERR_HINT_SIGN_IN_KEEPS_CHANGE" for
  // an expired session, "tERR_HINT_INTERNET" without internet, else "tERR_HINT_RETRY".
  static QString hintFor(const DBFailure& failure);
  // "tERR_UNKNOWN_DETAIL" for an unexpected failure, else the failure's own message.
  static QString detailFor(const DBFailure& failure);
};

enum class PlantSnackBarAction { added, edited };

class SnackBarHelper {
 public:
  // "<plant name> added to your garden" (or edited) for 2 s, in the primary colours, no action.
  static void showPlantSnackBar(QWidget* context, PlantSnackBarAction action, const QString& plantName);
};

// The message of a failed audio recording. The error itself is not read: on Linux the message
// names the recording tools the desktop needs ("tRECORDING_ERROR_LINUX_TOOLS").
QString recordingErrorMessage(const std::optional<std::string>& error = std::nullopt);

}  // namespace grv
