#include "app/2_application/user/user_cubit.h"

#include "app/utils/safe_auth_state_stream.h"
#include "platform/log/logger.h"

namespace grv {

UserCubit::UserCubit(std::string signedInUserId, Stream<AuthState> authEvents)
    : Cubit(UserState{std::move(signedInUserId)}) {
  authEvents_ = SafeAuthStateStream::withoutAuthErrors(std::move(authEvents), "UserCubit")
                    .listen([this](const AuthState& event) { onAuthEvent(event); });
}

void UserCubit::onAuthEvent(const AuthState& event) {
  if (isClosed()) return;
  logger().debug("Auth event: " + std::string(authChangeEventName(event.event)));
  try {
    switch (event.event) {
      case AuthChangeEvent::initialSession:
      case AuthChangeEvent::userUpdated:
        if (state().id.empty()) adopt(event.session);
        break;
      case AuthChangeEvent::signedIn:
      case AuthChangeEvent::passwordRecovery:
        adopt(event.session);
        break;
      case AuthChangeEvent::signedOut:
        emit(UserState{});
        break;
      case AuthChangeEvent::tokenRefreshed:
        break;
    }
  } catch (...) {
    logger().error("Auth handling failed", describeException(std::current_exception()));
  }
}

void UserCubit::adopt(const std::optional<::grv::Session>& session) {
  if (!session || session->user.id.empty()) return;
  emit(UserState{session->user.id});
}

void UserCubit::clearUser() {
  if (isClosed()) {
    logger().error("Failed to clear UserCubit", "the holder is closed");
    return;
  }
  emit(UserState{});
}

void UserCubit::close() {
  authEvents_.cancel();
  Cubit::close();
}

}  // namespace grv
