#include "app/2_application/user/user_cubit.h"

#include "app/3_domain/repositories/account_services.h"
#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

Task<void> waitForUserReload(Completer<bool> done) { (void)co_await done.future(); }

}  // namespace

UserState UserState::copyWith(std::optional<std::string> newId, std::optional<CustomUser> newUser, bool clearUser) const {
  UserState next;
  next.id = newId ? std::move(*newId) : id;
  if (clearUser) {
    next.user = std::nullopt;
  } else {
    next.user = newUser ? std::move(newUser) : user;
  }
  return next;
}

UserCubit::UserCubit(std::shared_ptr<AuthRepository> auth, std::shared_ptr<UserRepository> users, Options options)
    : Cubit(UserState::userInitial([&] {
        const auto user = auth ? auth->getSignedInUser() : std::nullopt;
        return user ? user->id : std::string();
      }())),
      auth_(std::move(auth)),
      users_(std::move(users)),
      scheduler_(options.scheduler ? *options.scheduler : grv::scheduler()),
      locator_(options.locator ? *options.locator : sl()),
      reconnectSource_(std::move(options.reconnects)) {
  launch([this](Emitter<UserState>& emit) { return startUpLoad(emit); });
  // Followed from the start, so that the id the data layer reads changes with each sign-in at once.
  if (reconnectSource_) {
    reconnects_ = reconnectSource_->listen([this](const std::monostate&) {
      if (!isClosed()) launch([this](Emitter<UserState>& e) { return reload(e); });
    });
  }
  authWatch_ = auth_->watchAuthStateChange([this](const AuthChange& change) { onAuthChange(change); });
}

Task<void> UserCubit::startUpLoad(Emitter<UserState>& emit) {
  const std::string id = state().id;
  try {
    if (!id.empty()) {
      std::function<void(Completion<std::optional<CustomUser>>)> load = [users = users_, id](auto done) {
        users->getUserInformation(id, std::move(done));
      };
      auto record = co_await awaitCallback(std::move(load));
      if (emit.isDone()) co_return;
      record = co_await withPlantPermission(std::move(record));
      if (emit.isDone()) co_return;
      if (state().id == id) {
        emit(state().copyWith(std::nullopt, std::move(record)));
        startListener(id);
        startRefreshTimer();
      }
    } else {
      emit(state().copyWith(std::nullopt, std::nullopt, true));
    }
  } catch (...) {
    logger().error("Failed to load user information", describeException(std::current_exception()), currentStackTrace());
    if (!emit.isDone()) emit(state().copyWith(std::nullopt, std::nullopt, true));
  }
}

void UserCubit::onAuthChange(const AuthChange& change) {
  if (isClosed()) return;
  const std::string name(authEventKindName(change.kind));
  logger().debug("Auth event: " + name);
  try {
    switch (change.kind) {
      case AuthEventKind::initialSession:
        // A session restored after the holder was made (the start-up restores it in the
        // background) is adopted; otherwise the constructor already took the signed-in user.
        if (state().id.empty() && change.sessionUser) {
          launch([this, user = change.sessionUser](Emitter<UserState>& e) { return adopt(user, e); });
        } else {
          logger().debug("Unhandled auth event: " + name);
        }
        break;
      case AuthEventKind::signedIn:
      case AuthEventKind::passwordRecovery:
        logger().debug("User signed in (" + name + ") → start realtime listener");
        launch([this, user = change.sessionUser](Emitter<UserState>& e) { return adopt(user, e); });
        break;
      case AuthEventKind::signedOut:
        stopListener();
        stopRefreshTimer();
        emit(state().copyWith(std::string(), std::nullopt, true));
        break;
      case AuthEventKind::tokenRefreshed:
        reconnectListener();
        break;
      case AuthEventKind::userUpdated:
        if (!state().id.empty() || !change.sessionUser) {
          launch([this](Emitter<UserState>& e) { return reload(e); });
        } else {
          launch([this, user = change.sessionUser](Emitter<UserState>& e) { return adopt(user, e); });
        }
        break;
    }
  } catch (...) {
    logger().error("Auth handling failed", describeException(std::current_exception()), currentStackTrace());
  }
}

Task<void> UserCubit::adopt(std::optional<SignedInUser> sessionUser, Emitter<UserState>& emit) {
  if (!sessionUser || sessionUser->id.empty()) co_return;
  const std::string id = sessionUser->id;
  // The id counts at once (the data layer reads it); another user's record is not kept meanwhile.
  if (state().id != id) emit(UserState{id, std::nullopt});
  try {
    std::function<void(Completion<std::optional<CustomUser>>)> load = [users = users_, id](auto done) {
      users->getUserInformation(id, std::move(done));
    };
    auto record = co_await awaitCallback(std::move(load));
    logger().debug("Fetched user information for signed-in user: " + (record ? record->nickname.value_or("") : ""));
    if (emit.isDone()) co_return;
    record = co_await withPlantPermission(std::move(record));
    if (emit.isDone() || state().id != id) co_return;
    emit(state().copyWith(id, std::move(record)));
    startListener(id);
    startRefreshTimer();
  } catch (...) {
    logger().error("Auth handling failed", describeException(std::current_exception()), currentStackTrace());
  }
}

Task<void> UserCubit::reload(Emitter<UserState>& emit) {
  const std::string id = state().id;
  if (id.empty()) co_return;
  try {
    std::function<void(Completion<std::optional<CustomUser>>)> load = [users = users_, id](auto done) {
      users->getUserInformation(id, std::move(done));
    };
    auto record = co_await awaitCallback(std::move(load));
    if (emit.isDone()) co_return;
    record = co_await withPlantPermission(std::move(record));
    // A record that arrives after the user changed belongs to nobody here.
    if (emit.isDone() || state().id != id) co_return;
    emit(state().copyWith(std::nullopt, std::move(record)));
  } catch (...) {
    logger().error("UserCubit.refresh failed", describeException(std::current_exception()), currentStackTrace());
  }
}

Task<std::optional<CustomUser>> UserCubit::withPlantPermission(std::optional<CustomUser> user) {
  if (!user) co_return user;
  std::function<void(Completion<UserResult<bool>>)> check = [users = users_](auto done) {
    users->canEditPlants(std::move(done));
  };
  const auto allowed = co_await awaitCallback(std::move(check));
  if (!allowed) {
    logger().debug("can_edit_plants RPC failed: " + describeException(allowed.error()));
    // The permission the user had stays; a failed check never takes it away or grants it.
    const auto& known = state().user;
    if (known && known->id == user->id) user->canEditPlants = known->canEditPlants;
    co_return user;
  }
  user->canEditPlants = *allowed;
  co_return user;
}

Task<void> UserCubit::refresh() {
  Completer<bool> done;
  if (isClosed()) {
    done.complete(true);
  } else {
    launch([this, done](Emitter<UserState>& emit) mutable -> Task<void> {
      co_await reload(emit);
      done.complete(true);
    });
  }
  return waitForUserReload(done);
}

void UserCubit::setUser(CustomUser user) {
  const std::string id = user.id;
  emit(state().copyWith(id, std::move(user)));
  startListener(id);
}

void UserCubit::clearUser() {
  try {
    stopListener();
    stopRefreshTimer();
    UserState cleared = UserState::userInitial("");
    emit(std::move(cleared));
  } catch (...) {
    logger().error("Failed to clear UserCubit", describeException(std::current_exception()));
  }
}

void UserCubit::close() {
  authWatch_.cancel();
  reconnects_.cancel();
  stopListener();
  stopRefreshTimer();
  Cubit::close();
}

void UserCubit::startListener(const std::string& userId) {
  if (!locator_.isRegistered<UserMessageListener>()) return;
  locator_.get<UserMessageListener>()->start(userId);
}

void UserCubit::stopListener() {
  if (!locator_.isRegistered<UserMessageListener>()) return;
  locator_.get<UserMessageListener>()->stop();
}

void UserCubit::reconnectListener() {
  if (!locator_.isRegistered<UserMessageListener>()) return;
  locator_.get<UserMessageListener>()->reconnect();
}

void UserCubit::startRefreshTimer() {
  refreshTimer_.cancel();
  refreshTimer_ = scheduler_.every(kRefreshInterval, [this] {
    if (!isClosed()) launch([this](Emitter<UserState>& emit) { return reload(emit); });
  });
}

}  // namespace grv
