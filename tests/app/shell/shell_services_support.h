#pragma once
// Helpers for the shell service tests: run tasks on the loop while virtual time moves, a
// temporary preferences store, an analytics bridge that records what is tracked, and the app's
// registrations over an embedded backend in memory.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/analytics_bridge.h"
#include "app/core/app_preferences.h"
#include "app/core/grovanthel_binding.h"
#include "app/core/supabase_client.h"
#include "app/injection.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/di/service_locator.h"
#include "platform/json/json.h"
#include "platform/prefs/preferences.h"

namespace grv::shelltest {

// Spins the Qt loop and fires what is due on `time` (without moving it) until the task ends.
template <class T>
T drive(FakeScheduler& time, Task<T> task, int ms = 5000) {
  return testing::runTask(std::move(task), &time, ms);
}

// Lets posted work run: a few turns of the loop and of the due timers.
inline void settle(FakeScheduler& time) {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    time.flush();
  }
}

struct TempPrefs {
  QTemporaryDir dir;
  std::string path() const { return dir.filePath("preferences.json").toStdString(); }
  // A new store over the file. The stores opened before (still in use) write what they hold
  // first, so the new one reads what a restart would.
  std::shared_ptr<Preferences> open() const {
    for (const auto& earlier : opened)
      if (auto store = earlier.lock()) (void)store->flush();
    auto store = std::make_shared<Preferences>(path());
    opened.push_back(store);
    return store;
  }

 private:
  mutable std::vector<std::weak_ptr<Preferences>> opened;
};

struct TrackedEvent {
  std::string name;
  std::optional<Json> metadata;
  std::optional<std::string> screen;
  std::optional<std::int64_t> seconds;
};

// Installs itself as the analytics bridge; removes itself when destroyed.
struct RecordingAnalytics {
  std::shared_ptr<std::vector<TrackedEvent>> events = std::make_shared<std::vector<TrackedEvent>>();
  std::shared_ptr<int> flushes = std::make_shared<int>(0);
  RecordingAnalytics() {
    AnalyticsBridge bridge;
    bridge.track = [events = events](std::string n, std::optional<Json> m, std::optional<std::string> s,
                                     std::optional<std::int64_t> sec) {
      events->push_back({std::move(n), std::move(m), std::move(s), sec});
    };
    bridge.flush = [flushes = flushes]() -> Task<void> {
      ++*flushes;
      co_return;
    };
    setAnalyticsBridge(std::move(bridge));
  }
  ~RecordingAnalytics() { setAnalyticsBridge({}); }
};

// The app's registrations (`init`) over an embedded backend in memory, with a data folder and a
// preferences store of their own; `prepare` readies the backend first (tables, seed).
struct RegisteredApp {
  FakeScheduler time;
  QTemporaryDir home;
  QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
  std::shared_ptr<EmbeddedBackend> backend;
  TempPrefs prefsFile;
  std::shared_ptr<Preferences> prefs = prefsFile.open();
  ServiceLocator locator;

  explicit RegisteredApp(const std::function<void(EmbeddedBackend&)>& prepare = {}, EmbeddedOptions options = {})
      : backend(EmbeddedBackend::inMemory(time, std::move(options))) {
    qputenv("XDG_DATA_HOME", (home.path() + "/share").toUtf8());
    setAppPreferences(prefs);
    if (prepare) prepare(*backend);
    setSupabaseClient(backend);
    drive(time, init(&locator));
  }
  ~RegisteredApp() {
    GrovanthelBinding::setBeforeExitCallback({});
    setSupabaseClient(nullptr);
    setAppPreferences(nullptr);
    if (oldDataHome.isNull()) {
      qunsetenv("XDG_DATA_HOME");
    } else {
      qputenv("XDG_DATA_HOME", oldDataHome);
    }
  }
  RegisteredApp(const RegisteredApp&) = delete;
  RegisteredApp& operator=(const RegisteredApp&) = delete;
};

}  // namespace grv::shelltest
