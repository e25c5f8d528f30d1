#pragma once
// GuestGate: whether the current user is a guest (an anonymous backend account), and the
// confirmation before a guest account is deleted.
#include "platform/async/task.h"

class QWidget;

namespace grv {

class GuestGate {
 public:
  // True when the shared backend client's session user is anonymous; false without a session.
  static bool isGuest();
  // A dialog with a red warning, "tGUEST_DELETE_TITLE" and "tGUEST_DELETE_WARNING": true only for
  // "tGUEST_DELETE_CONFIRM"; "tGUEST_LATER", a click outside or a closed host answer false.
  static Task<bool> confirmGuestDeletion(QWidget* context);
};

}  // namespace grv
