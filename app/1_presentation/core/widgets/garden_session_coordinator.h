#pragma once
// GardenSessionCoordinator: an invisible wrapper around the pages that keeps the view tree's
// GardenBloc in step with the signed-in user. It shows its child unchanged.
//
// Each evaluation of a user state ("post-frame", "watchdog" or "bloc-listener"):
//   - nobody signed in (empty id): unless the last evaluation already reset for nobody, the
//     gardens are reset once ("GardenSession [<source>]: no user → reset"); a failing reset is
//     logged as an error and ignored;
//   - a user whose id differs from the last one: "GardenSession [<source>]: user <id> active →
//     start flow", the watchdog stops, the gardens are reset and the user's own gardens watched;
//     without a GardenBloc that is an error line and the next user state tries again;
//   - the same user again: nothing.
// The first evaluation runs on the turn after construction (after the first frame); every new
// user state is evaluated as it arrives; a watchdog of 1 s ticks covers a user state that was
// settled before anything arrived: it evaluates while no user is active and ends when one is,
// or at its 10th tick. Destroying the wrapper cancels the pending evaluation, the watchdog and
// the subscription.
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/scheduler.h"
#include "platform/async/stream.h"

namespace grv {

class GardenBloc;
class UserCubit;
struct UserState;

class GardenSessionCoordinator : public QWidget {
 public:
  static constexpr Duration kWatchdogPeriod = std::chrono::seconds(1);
  static constexpr int kWatchdogTicks = 10;

  // `gardens` may be null: the view tree has no GardenBloc (logged at each attempt).
  GardenSessionCoordinator(QWidget* child, std::shared_ptr<UserCubit> users, std::shared_ptr<GardenBloc> gardens,
                           Scheduler& scheduler, QWidget* parent = nullptr);
  ~GardenSessionCoordinator() override;

  QWidget* child() const { return child_; }
  bool watchdogRunning() const { return watchdog_.isActive(); }
  // The user the garden session was last started for; "" after a reset for nobody; none before
  // the first evaluation (and after a start that found no GardenBloc).
  const std::optional<std::string>& lastUserId() const { return lastUserId_; }

 private:
  void evaluate(const UserState& state, const char* source);
  void watchdogTick();
  void stopWatchdog();

  QWidget* child_;
  std::shared_ptr<UserCubit> users_;
  std::shared_ptr<GardenBloc> gardens_;
  std::optional<std::string> lastUserId_;
  int watchdogTicksLeft_ = kWatchdogTicks;
  TimerHandle postFrame_;
  TimerHandle watchdog_;
  Subscription userStates_;
};

}  // namespace grv
