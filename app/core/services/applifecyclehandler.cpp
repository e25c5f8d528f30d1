#include "app/core/services/applifecyclehandler.h"

#include <QGuiApplication>

#include "app/core/analytics_bridge.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

const char* stateName(AppLifecycleState state) {
  switch (state) {
    case AppLifecycleState::resumed: return "resumed";
    case AppLifecycleState::inactive: return "inactive";
    case AppLifecycleState::hidden: return "hidden";
    case AppLifecycleState::paused: return "paused";
    case AppLifecycleState::detached: return "detached";
  }
  return "unknown";
}

AppLifecycleState fromQt(Qt::ApplicationState state) {
  switch (state) {
    case Qt::ApplicationActive: return AppLifecycleState::resumed;
    case Qt::ApplicationInactive: return AppLifecycleState::inactive;
    case Qt::ApplicationHidden: return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended: return AppLifecycleState::paused;
  }
  return AppLifecycleState::inactive;
}

}  // namespace

AppLifecycleHandler::AppLifecycleHandler(std::shared_ptr<Preferences> preferences, BackendClient& client,
                                         Scheduler& scheduler)
    : usageTimer_(std::move(preferences), scheduler), backendService_(client) {
  usageTimer_.setMinutesCallback([this](std::int64_t minutes) {
    spawnFn([this, minutes]() -> Task<void> {
      co_await backendService_.updateUserActivity(minutes);
      if (!userRefresh_) co_return;
      try {
        co_await userRefresh_();
      } catch (...) {
        logger().debug("User not refreshed after usage time: " + describeException(std::current_exception()));
      }
    });
  });
}

void AppLifecycleHandler::attach(QGuiApplication& app) {
  connect(&app, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { didChangeAppLifecycleState(fromQt(state)); });
  connect(&app, &QCoreApplication::aboutToQuit, this,
          [this] { didChangeAppLifecycleState(AppLifecycleState::detached); });
  if (QGuiApplication::applicationState() == Qt::ApplicationActive) usageTimer_.start();
}

void AppLifecycleHandler::didChangeAppLifecycleState(AppLifecycleState state) {
  logger().debug(std::string("App lifecycle: ") + stateName(state));
  switch (state) {
    case AppLifecycleState::resumed:
      usageTimer_.start();
      if (onResume_) onResume_();
      break;
    case AppLifecycleState::inactive:
      usageTimer_.pause();
      break;
    case AppLifecycleState::hidden:
    case AppLifecycleState::paused:
    case AppLifecycleState::detached:
      usageTimer_.pause();
      spawnFn([this]() -> Task<void> {
        co_await usageTimer_.flush();
        co_await flushAnalytics();
      });
      break;
  }
}

}  // namespace grv
