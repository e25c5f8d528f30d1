#include "app/2_application/auth/auth_bloc.h"

#include "app/2_application/core/await_completion.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/repositories/account_services.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/datasources/photo_storage_service.h"
#include "app/core/services/push_service.h"
#include "app/core/services/update_device_infos.h"
#include "app/core/user_preferences.h"
#include "app/services/guest_session_keeper.h"
#include "app/services/notification_service.h"
#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"
#include "platform/prefs/data_folder.h"

namespace grv {

namespace {

std::shared_ptr<AuthBloc>& appAuthBlocSlot() {
  static std::shared_ptr<AuthBloc> bloc;
  return bloc;
}

void logLogoutStepFailed(const std::string& step, std::exception_ptr error) {
  logger().error("Logout failed", step + ": " + describeException(error));
}

}  // namespace

AuthBloc::AuthBloc(std::shared_ptr<AuthRepository> repository, std::shared_ptr<db::LocalDriftDatabase> database,
                   std::function<void()> resetGardens, std::shared_ptr<UserCubit> userCubit, AuthBlocServices services)
    : Bloc(AuthInitial{}),
      repository_(std::move(repository)),
      database_(std::move(database)),
      resetGardens_(std::move(resetGardens)),
      userCubit_(std::move(userCubit)),
      services_(std::move(services)) {
  if (!services_.locator) services_.locator = &sl();
  if (!services_.pushLogout) services_.pushLogout = [] { return pushService().logout(); };
  if (!services_.registerPush) services_.registerPush = [](std::string id) { return OneSignalRegistrar::registerPlayer(id); };
  if (!services_.deleteNotePhotoFiles) {
    services_.deleteNotePhotoFiles = [locator = services_.locator](std::vector<std::string> files) {
      auto storage = locator->isRegistered<PhotoStorageService>() ? locator->get<PhotoStorageService>()
                                                                  : std::make_shared<PhotoStorageService>(appDataFolder());
      return [](std::shared_ptr<PhotoStorageService> storage, std::vector<std::string> files) -> Task<int> {
        co_return co_await storage->deleteNotePhotoFiles(std::move(files));
      }(std::move(storage), std::move(files));
    };
  }

  on<SignOutPressedEvent>([this](const SignOutPressedEvent&, Emitter<AuthBlocState>& emit) { return onSignOut(emit); });
  on<DeleteAccountRequested>([this](const DeleteAccountRequested&, Emitter<AuthBlocState>& emit) { return onDelete(emit); });
  on<AuthEventLoggedIn>([this](const AuthEventLoggedIn& e, Emitter<AuthBlocState>& emit) { return onLoggedIn(e, emit); });
  on<AuthCheckRequestedEvent>([this](const AuthCheckRequestedEvent&, Emitter<AuthBlocState>& emit) -> Task<void> {
    if (repository_->getSignedInUser()) {
      emit(AuthStateAuthenticated{});
    } else {
      emit(AuthStateUnauthenticated{});
    }
    co_return;
  });
  on<AuthenticatedUserIDRequestedEvent>(
      [this](const AuthenticatedUserIDRequestedEvent&, Emitter<AuthBlocState>& emit) -> Task<void> {
        emit(AuthCheckInProgress{});
        if (const auto user = repository_->getSignedInUser()) {
          AuthenticatedUserID answer;
          answer.userId = user->id;
          emit(std::move(answer));
        } else {
          emit(AuthStateUnauthenticated{});
        }
        co_return;
      });
}

Task<void> AuthBloc::onSignOut(Emitter<AuthBlocState>& emit) {
  try {
    co_await services_.pushLogout();
  } catch (...) {
    logger().debug("Push logout failed: " + describeException(std::current_exception()));
  }
  const auto user = repository_->getSignedInUser();
  std::string userId = user ? user->id : std::string();  // named: g++ 12 destroys a temporary here twice
  co_await clearSignedInUser(std::move(userId), false);
  emit(AuthStateUnauthenticated{});
}

Task<void> AuthBloc::clearSignedInUser(std::string userId, bool accountDeleted) {
  // Every step runs, also after an earlier one failed: a failed step must not leave the
  // backend session or the guest snapshot behind.
  try {
    if (userCubit_) userCubit_->clearUser();
  } catch (...) {
    logLogoutStepFailed("user state", std::current_exception());
  }
  try {
    if (resetGardens_) resetGardens_();
  } catch (...) {
    logLogoutStepFailed("garden state", std::current_exception());
  }
  try {
    // The reminders name the user's notes: the next user must see none of them.
    if (services_.locator->isRegistered<NotificationService>()) {
      auto reminders = services_.locator->get<NotificationService>();
      co_await reminders->cancelAllReminders();
    }
  } catch (...) {
    logLogoutStepFailed("task reminders", std::current_exception());
  }
  try {
    if (services_.locator->isRegistered<HomeRoadmapReset>()) {
      auto roadmap = services_.locator->get<HomeRoadmapReset>();
      std::function<void(Completion<std::exception_ptr>)> reset = [roadmap](auto done) { roadmap->resetLocal(std::move(done)); };
      if (auto failed = co_await awaitErrorCompletion(std::move(reset))) logLogoutStepFailed("home roadmap", failed.error);
    }
  } catch (...) {
    logLogoutStepFailed("home roadmap", std::current_exception());
  }
  try {
    if (database_ && accountDeleted) {
      // Nothing of a deleted account stays on the device: its rows go in one transaction, then
      // the photo files they named.
      auto deleted = co_await database_->deleteAllDataOfUser(userId);
      if (!deleted) {
        logger().error("Logout failed", "local user data: " + deleted.error().toString());
      } else if (!deleted->empty()) {
        const int files = co_await services_.deleteNotePhotoFiles(std::move(*deleted));
        logger().debug("Account deletion removed " + std::to_string(files) + " note photo files");
      }
    } else if (database_) {
      auto cleared = co_await database_->clearAllUserData(userId);
      if (!cleared) logger().error("Logout failed", "local user data: " + cleared.error().toString());
    }
  } catch (...) {
    logLogoutStepFailed("local user data", std::current_exception());
  }
  try {
    auto& preferences = UserPreferences::instance();
    if (preferences.isInitialized()) {
      if (auto removed = preferences.clearUserCaches(userId); !removed)
        logger().error("Logout failed", "cached preferences: " + removed.error().message);
    }
  } catch (...) {
    logLogoutStepFailed("cached preferences", std::current_exception());
  }
  try {
    if (services_.guestSessions) co_await services_.guestSessions->clear();
  } catch (...) {
    logLogoutStepFailed("guest session snapshot", std::current_exception());
  }
  try {
    std::function<void(Completion<std::exception_ptr>)> signOut = [repository = repository_](auto done) {
      repository->signOut(std::move(done));
    };
    if (auto failed = co_await awaitErrorCompletion(std::move(signOut))) logLogoutStepFailed("backend sign-out", failed.error);
  } catch (...) {
    logLogoutStepFailed("backend sign-out", std::current_exception());
  }
}

Task<void> AuthBloc::onDelete(Emitter<AuthBlocState>& emit) {
  emit(AuthStateInProgress{});
  try {
    const auto user = repository_->getSignedInUser();
    std::function<void(Completion<AuthOutcome>)> remove = [repository = repository_](auto done) {
      repository->deleteUserAccount(std::move(done));
    };
    const AuthOutcome deleted = co_await awaitCallback(std::move(remove));
    if (!deleted) {
      logger().error("Account deletion failed: " + deleted.error().debugLabel());
      emit(AuthStateError{});
      co_return;
    }
    std::string userId = user ? user->id : std::string();  // named: g++ 12 destroys a temporary here twice
    co_await clearSignedInUser(std::move(userId), true);
    emit(AuthStateUnauthenticated{});
  } catch (...) {
    logger().error("Unexpected delete error", describeException(std::current_exception()));
    emit(AuthStateError{});
  }
}

Task<void> AuthBloc::onLoggedIn(AuthEventLoggedIn event, Emitter<AuthBlocState>& emit) {
  logger().debug("🔐 User logged in: " + event.userId);
  emit(AuthStateAuthenticated{});
  repository_->updateLastLogin(event.userId, [](std::exception_ptr error) {
    if (error) logger().error("Failed to update last_login", describeException(error));
  });
  try {
    Task<void> push = services_.registerPush(event.userId);
    Task<int> badge = [](ServiceLocator* locator) -> Task<int> {
      if (!locator->isRegistered<AppBadgeRefresher>()) co_return 0;
      auto badges = locator->get<AppBadgeRefresher>();
      std::function<void(Completion<int>)> refresh = [badges](auto done) { badges->refreshBadge(std::move(done)); };
      co_return co_await awaitCallback(std::move(refresh));
    }(services_.locator);
    co_await std::move(push);
    (void)co_await std::move(badge);
  } catch (...) {
    logger().error("❌ Post-login setup failed", describeException(std::current_exception()));
  }
}

std::shared_ptr<AuthBloc> appAuthBloc() { return appAuthBlocSlot(); }
void setAppAuthBloc(std::shared_ptr<AuthBloc> bloc) { appAuthBlocSlot() = std::move(bloc); }

}  // namespace grv
