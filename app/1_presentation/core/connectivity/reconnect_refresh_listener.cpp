#include "app/1_presentation/core/connectivity/reconnect_refresh_listener.h"

#include <QPointer>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>
#include <string>

#include "app/2_application/day_plant/day_plant_cubit.h"
#include "app/2_application/notes/note_bloc.h"
#include "app/services/connectivity_service.h"
#include "app/services/global_error_handler.h"
#include "platform/async/task.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// Runs one refresh step; a missing holder (an empty step or one that throws) is only noted.
void runReconnectRefreshStep(const char* holder, const std::function<void()>& step) {
  try {
    if (!step) throw std::runtime_error("not in the view tree");
    step();
  } catch (...) {
    logger().debug(std::string("Reconnect-refresh: ") + holder +
                   " unavailable: " + GlobalErrorHandler::describe(std::current_exception()));
  }
}

}  // namespace

ReconnectRefreshListener::ReconnectRefreshListener(QWidget* child, Holders holders,
                                                   std::shared_ptr<ConnectivityService> service, QWidget* parent)
    : QWidget(parent), child_(child), holders_(std::move(holders)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child_) layout->addWidget(child_);
  if (!service) service = sl().get<ConnectivityService>();
  QPointer<ReconnectRefreshListener> self(this);
  statuses_ = service->statusStream().listen([self](const ConnectionStatus& status) {
    if (!self) return;
    if (status == ConnectionStatus::offline) {
      self->wasOffline_ = true;
    } else if (status == ConnectionStatus::online && self->wasOffline_) {
      self->wasOffline_ = false;
      self->refresh();
    }
  });
}

ReconnectRefreshListener::~ReconnectRefreshListener() { statuses_.cancel(); }

void ReconnectRefreshListener::refresh() {
  logger().debug("Reconnect-refresh: back online, reloading the app-wide lists");
  runReconnectRefreshStep("CommentBloc", holders_.loadRecentComments);
  try {
    ServiceLocator& locator = holders_.locator ? *holders_.locator : sl();
    if (locator.isRegistered<DayPlantCubit>()) spawn(locator.get<DayPlantCubit>()->load());
  } catch (...) {
    logger().debug("Reconnect-refresh: DayPlantCubit failed: " +
                   GlobalErrorHandler::describe(std::current_exception()));
  }
  runReconnectRefreshStep("BadgeCubit", holders_.refreshBadges);
  auto noteLookup = holders_.noteBloc;
  runReconnectRefreshStep("NoteBloc", [noteLookup] {
    if (!noteLookup) throw std::runtime_error("not in the view tree");
    auto bloc = noteLookup();
    if (!bloc) throw std::runtime_error("not in the view tree");
    bloc->add(LoadNotes{NotesFilter{}});
  });
}

}  // namespace grv
