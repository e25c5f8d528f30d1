#pragma once
// AppLifecycleHandler: follows the application between foreground and background. Active: the
// usage timer counts and the resume hook runs. Inactive: it pauses. Hidden or suspended (and on exit): it pauses, then
// the counted minutes and the queued analytics events are sent.
#include <QObject>
#include <functional>
#include <memory>

#include "app/core/services/supabase_service.h"
#include "app/core/services/usage_timer_service.h"

class QGuiApplication;

namespace grv {

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

class AppLifecycleHandler : public QObject {
 public:
  AppLifecycleHandler(std::shared_ptr<Preferences> preferences, BackendClient& client,
                      Scheduler& scheduler = grv::scheduler());

  // Follows the application's state; starts the usage timer when it is already active.
  void attach(QGuiApplication& app);
  void didChangeAppLifecycleState(AppLifecycleState state);

  // Reloads the signed-in user's figures after minutes were sent (set where a user state exists).
  void setUserRefresh(std::function<Task<void>()> refresh) { userRefresh_ = std::move(refresh); }
  // Runs each time the app returns to the foreground (set where the connectivity service exists).
  void setResumeHook(std::function<void()> onResume) { onResume_ = std::move(onResume); }

  UsageTimerService& usageTimer() { return usageTimer_; }
  SupabaseService& backendService() { return backendService_; }

 private:
  UsageTimerService usageTimer_;
  SupabaseService backendService_;
  std::function<Task<void>()> userRefresh_;
  std::function<void()> onResume_;
};

}  // namespace grv
