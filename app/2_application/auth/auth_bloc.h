#pragma once
// AuthBloc: the application-wide authentication state. The root view makes the one instance
// (a factory of the service locator) and adds AuthCheckRequestedEvent at once; screens add
// events to sign out, delete the account, announce a finished guest sign-in and ask for the
// user id. It never follows the backend client's own events (screens that need them watch the
// repository).
//
// Handlers run as soon as their event arrives, not queued behind one another.
//   SignOutPressedEvent        logs out of the push service, then runs every clearing step even
//                              when an earlier one failed (each failure logged, "Logout failed"):
//                              the user state, the garden state, the task reminders, the home
//                              roadmap, the signed-in user's local data (their queued writes and
//                              unsynced notes stay for their next sign-in), that user's cached
//                              preferences, the guest session snapshot, the backend session.
//                              Always ends in AuthStateUnauthenticated.
//   DeleteAccountRequested     AuthStateInProgress, then the deletion; refused: AuthStateError
//                              (the session stays); done: the same clearing as sign-out (without
//                              the push service), where the local data step removes everything of
//                              that user on this device: queued writes, notes (unsynced too), note
//                              photo rows and their files in the note photo folder; then
//                              AuthStateUnauthenticated.
//   AuthEventLoggedIn          AuthStateAuthenticated at once; the login time, the push
//                              registration and the badge follow in the background.
//   AuthCheckRequestedEvent    AuthStateAuthenticated or AuthStateUnauthenticated.
//   AuthenticatedUserIDRequestedEvent   AuthCheckInProgress, then AuthenticatedUserID or
//                              AuthStateUnauthenticated.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/3_domain/repositories/auth_repository.h"
#include "platform/async/task.h"
#include "platform/state/bloc.h"

namespace grv {

class GuestSessionKeeper;
class ServiceLocator;
class UserCubit;
namespace db {
class LocalDriftDatabase;
}

// ---- events ----
struct SignOutPressedEvent {};
struct DeleteAccountRequested {};
struct AuthEventLoggedIn {
  std::string userId;
};
struct AuthCheckRequestedEvent {};
struct AuthenticatedUserIDRequestedEvent {};
using AuthEvent = std::variant<SignOutPressedEvent, DeleteAccountRequested, AuthEventLoggedIn, AuthCheckRequestedEvent,
                               AuthenticatedUserIDRequestedEvent>;

// ---- states ----
// States have no value equality: every emission reaches the listeners, also the same kind twice.
struct AuthStateKind {
  bool operator==(const AuthStateKind&) const { return false; }
};
struct AuthInitial : AuthStateKind {};
struct AuthCheckInProgress : AuthStateKind {};
struct AuthStateAuthenticated : AuthStateKind {};
struct AuthStateUnauthenticated : AuthStateKind {};
struct AuthenticatedUserID : AuthStateKind {
  std::string userId;
};
struct AuthStateInProgress : AuthStateKind {};
struct AuthStateError : AuthStateKind {};
using AuthBlocState = std::variant<AuthInitial, AuthCheckInProgress, AuthStateAuthenticated, AuthStateUnauthenticated,
                                   AuthenticatedUserID, AuthStateInProgress, AuthStateError>;

// What the bloc reaches besides its four collaborators. Unset members take the process's: the
// service locator (where the home roadmap, the app badge and the task reminders are looked up,
// each skipped while not registered), the push service's logout, the push registration and the
// deletion of note photo files (the locator's PhotoStorageService, else one over the data folder).
struct AuthBlocServices {
  std::shared_ptr<GuestSessionKeeper> guestSessions;   // the guest session snapshot; none: skipped
  ServiceLocator* locator = nullptr;
  std::function<Task<void>()> pushLogout;
  std::function<Task<void>(std::string userId)> registerPush;
  std::function<Task<int>(std::vector<std::string> files)> deleteNotePhotoFiles;
};

class AuthBloc : public Bloc<AuthEvent, AuthBlocState> {
 public:
  // resetGardens: resets the bloc's own garden state holder and the shared last garden list
  // (none while no garden state exists).
  AuthBloc(std::shared_ptr<AuthRepository> repository, std::shared_ptr<db::LocalDriftDatabase> database,
           std::function<void()> resetGardens, std::shared_ptr<UserCubit> userCubit, AuthBlocServices services = {});

 private:
  Task<void> onSignOut(Emitter<AuthBlocState>& emit);
  Task<void> onDelete(Emitter<AuthBlocState>& emit);
  Task<void> onLoggedIn(AuthEventLoggedIn event, Emitter<AuthBlocState>& emit);
  // The clearing shared by sign-out and deletion; every step runs, failures are logged.
  Task<void> clearSignedInUser(std::string userId, bool accountDeleted);

  std::shared_ptr<AuthRepository> repository_;
  std::shared_ptr<db::LocalDriftDatabase> database_;
  std::function<void()> resetGardens_;
  std::shared_ptr<UserCubit> userCubit_;
  AuthBlocServices services_;
};

// The one AuthBloc of the app, made at start-up (none before, and in tests unless set).
std::shared_ptr<AuthBloc> appAuthBloc();
void setAppAuthBloc(std::shared_ptr<AuthBloc> bloc);

}  // namespace grv
