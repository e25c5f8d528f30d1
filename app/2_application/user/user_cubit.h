#pragma once
// UserCubit: who is signed in, as the app-wide state holder sees it. Its state is the signed-in
// user's id (empty while nobody is signed in). The data layer reads it through CurrentUserId.
//
// It starts with the id of the user signed in at construction and follows the backend
// client's authentication events (errors on them are dropped):
//   initial session     adopts the session's user when no user is known yet (a session
//                       restored after the holder was made);
//   signed in, password recovery   adopts the session's user;
//   signed out          empty id;
//   user updated        adopts the session's user when no user is known yet;
//   token refreshed     nothing.
#include <string>

#include "app/3_domain/repositories/app_status.h"
#include "platform/async/stream.h"
#include "platform/backend/auth.h"
#include "platform/state/cubit.h"

namespace grv {

struct UserState {
  std::string id;  // empty: nobody is signed in
  bool operator==(const UserState&) const = default;
};

class UserCubit : public Cubit<UserState>, public CurrentUserId {
 public:
  UserCubit(std::string signedInUserId, Stream<AuthState> authEvents);

  std::string currentUserId() const override { return state().id; }
  // Forgets the user (sign-out flow).
  void clearUser();
  // Stops following the authentication events and closes the holder.
  void close();

 private:
  void onAuthEvent(const AuthState& event);
  void adopt(const std::optional<::grv::Session>& session);

  Subscription authEvents_;
};

}  // namespace grv
