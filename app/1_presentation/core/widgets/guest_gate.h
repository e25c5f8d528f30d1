#pragma once
// GuestGate: whether the current user is a guest (an anonymous backend account), and the
// confirmation before a guest account is deleted.
#include <string>

#include "platform/async/task.h"

class QWidget;

namespace grv {

class Router;

class GuestGate {
 public:
  // True when the shared backend client's session user is anonymous; false without a session.
  static bool isGuest();
  // A dialog with a red warning, "tGUEST_DELETE_TITLE" and "tGUEST_DELETE_WARNING": true only for
  // "tGUEST_DELETE_CONFIRM"; "tGUEST_LATER", a click outside or a closed host answer false.
  static Task<bool> confirmGuestDeletion(QWidget* context);
  // True at once for anyone who is no guest (also nobody signed in: the callers' own sign-in
  // checks apply). A guest is asked to register ("tGUEST_REGISTER_TITLE", the text of
  // `reasonKey`): "tGUEST_BANNER_CTA" opens the sign-up page on `router` (none: the app's) while
  // `context` is still shown. Every guest gets false: the action starts again after registering.
  static Task<bool> ensureRegistered(QWidget* context, std::string reasonKey = "tGUEST_REGISTER_TO_CONTINUE",
                                     Router* router = nullptr);
  // confirmGuestDeletion, then, while `context` is still shown, one DeleteAccountRequested to the
  // view tree's AuthBloc; true when the deletion was requested.
  static Task<bool> confirmAndDeleteGuest(QWidget* context);
};

}  // namespace grv
