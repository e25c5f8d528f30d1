#include "app/1_presentation/core/widgets/garden_session_coordinator.h"

#include <QPointer>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/user/user_cubit.h"
#include "app/services/global_error_handler.h"
#include "platform/log/logger.h"

namespace grv {

GardenSessionCoordinator::GardenSessionCoordinator(QWidget* child, std::shared_ptr<UserCubit> users,
                                                   std::shared_ptr<GardenBloc> gardens, Scheduler& scheduler,
                                                   QWidget* parent)
    : QWidget(parent), child_(child), users_(std::move(users)), gardens_(std::move(gardens)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child_) layout->addWidget(child_);
  QPointer<GardenSessionCoordinator> self(this);
  postFrame_ = scheduler.post([self] {
    if (self) self->evaluate(self->users_->state(), "post-frame");
  });
  watchdog_ = scheduler.every(kWatchdogPeriod, [self] {
    if (self) self->watchdogTick();
  });
  userStates_ = users_->stream().listen([self](const UserState& state) {
    if (self) self->evaluate(state, "bloc-listener");
  });
}

GardenSessionCoordinator::~GardenSessionCoordinator() {
  postFrame_.cancel();
  watchdog_.cancel();
  userStates_.cancel();
}

void GardenSessionCoordinator::stopWatchdog() { watchdog_.cancel(); }

void GardenSessionCoordinator::watchdogTick() {
  if (--watchdogTicksLeft_ <= 0) {
    stopWatchdog();
    return;
  }
  if (lastUserId_ && !lastUserId_->empty()) return;
  const UserState state = users_->state();
  evaluate(state, "watchdog");
  if (!state.id.empty()) stopWatchdog();
}

void GardenSessionCoordinator::evaluate(const UserState& state, const char* source) {
  const std::string& userId = state.id;
  if (userId.empty()) {
    if (lastUserId_ && lastUserId_->empty()) return;
    logger().info(std::string("GardenSession [") + source + "]: no user → reset");
    try {
      if (!gardens_) throw std::runtime_error("GardenBloc not available");
      gardens_->add(ResetGardensEvent{});
    } catch (...) {
      logger().error("GardenSession: reset failed", GlobalErrorHandler::describe(std::current_exception()),
                     currentStackTrace());
    }
    lastUserId_ = std::string();
    return;
  }
  if (lastUserId_ == userId) return;
  lastUserId_ = userId;
  logger().info(std::string("GardenSession [") + source + "]: user " + userId + " active → start flow");
  stopWatchdog();
  if (!gardens_ || gardens_->isClosed()) {
    logger().error("GardenSession: GardenBloc not available");
    lastUserId_.reset();
    return;
  }
  gardens_->add(ResetGardensEvent{});
  gardens_->add(WatchAllGardensEvent{GardenAccessScope::own, std::nullopt});
}

}  // namespace grv
