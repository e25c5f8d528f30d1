#pragma once
// UserCubit: the signed-in user as the whole app sees it: the user's id (empty while nobody is
// signed in) and the account record (CustomUser) once loaded, with the permission to edit plant
// content. The data layer reads the id through CurrentUserId.
//
// At construction it takes the user signed in at that moment and loads the record (or, with
// nobody signed in, empties the state); it then follows the authentication events:
//   initial session     adopts the session when no user is known yet (a session restored after
//                       the holder was made);
//   signed in, password recovery   adopts the session (loads the record, starts the message
//                       listener and the refresh every 600 s);
//   signed out          stops listener and refresh, forgets the user;
//   token refreshed     asks the message listener to reconnect;
//   user updated        refresh(), or adopts the session when no user is known yet.
// Each reconnect of the connectivity service, and each tick of the refresh timer, calls refresh().
// The message listener (UserMessageListener) is looked up in the service locator and skipped
// while none is registered.
#include <memory>
#include <optional>
#include <string>

#include "app/3_domain/entities/custom_user.h"
#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/auth_repository.h"
#include "app/3_domain/repositories/user_repository.h"
#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

class ServiceLocator;

struct UserState {
  std::string id;                  // empty: nobody is signed in
  std::optional<CustomUser> user;  // the loaded record
  bool initial = false;            // UserInitial: the first state, and after clearUser (not compared)

  static UserState userInitial(std::string id) { return UserState{std::move(id), std::nullopt, true}; }
  bool isInitial() const { return initial; }
  // An absent id keeps the id; clearUser gives no record; otherwise an absent user keeps the record.
  UserState copyWith(std::optional<std::string> newId, std::optional<CustomUser> newUser = std::nullopt,
                     bool clearUser = false) const;
  bool operator==(const UserState& other) const { return id == other.id && user == other.user; }
};

class UserCubit : public Cubit<UserState>, public CurrentUserId {
 public:
  static constexpr Duration kRefreshInterval = std::chrono::seconds(600);

  struct Options {
    Scheduler* scheduler = nullptr;       // the refresh timer (default: the process scheduler)
    ServiceLocator* locator = nullptr;    // where the message listener is found (default: sl())
    std::optional<Stream<std::monostate>> reconnects;  // the connectivity service's reconnects
  };

  // Starts the start-up load on the next turn of the loop (the holder must be owned by a
  // std::shared_ptr by then).
  UserCubit(std::shared_ptr<AuthRepository> auth, std::shared_ptr<UserRepository> users, Options options);
  ~UserCubit() override { refreshTimer_.cancel(); }

  std::string currentUserId() const override { return state().id; }

  // Reloads the record of the current id (nothing while the id is empty). Never fails: errors
  // are logged and the state stays. The task ends when the reload has been applied.
  Task<void> refresh();
  // Shows this record (the profile pages after a save) and starts the message listener for it.
  void setUser(CustomUser user);
  // Forgets the user: stops the message listener and the refresh timer (sign-out flow).
  void clearUser();
  // Stops following events, reconnects, listener and timer, then closes the holder.
  void close();

  bool refreshTimerRunning() const { return refreshTimer_.isActive(); }

 private:
  Task<void> startUpLoad(Emitter<UserState>& emit);
  Task<void> adopt(std::optional<SignedInUser> sessionUser, Emitter<UserState>& emit);
  Task<void> reload(Emitter<UserState>& emit);
  Task<std::optional<CustomUser>> withPlantPermission(std::optional<CustomUser> user);
  void onAuthChange(const AuthChange& change);
  void startListener(const std::string& userId);
  void stopListener();
  void reconnectListener();
  void startRefreshTimer();
  void stopRefreshTimer() { refreshTimer_.cancel(); }

  std::shared_ptr<AuthRepository> auth_;
  std::shared_ptr<UserRepository> users_;
  Scheduler& scheduler_;
  ServiceLocator& locator_;
  std::optional<Stream<std::monostate>> reconnectSource_;
  AuthWatch authWatch_;
  Subscription reconnects_;
  TimerHandle refreshTimer_;
};

}  // namespace grv
