#pragma once
// FriendlyError: how every screen reports a failed action. A floating message in the error
// colours with a leaf, a friendly headline picked at random, the message and a hint of what the
// user can do; the hint follows the kind of error (network, lost session, anything else).
#include <QString>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace grv {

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
};

}  // namespace grv
