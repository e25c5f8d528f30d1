#pragma once
// The program as the runner starts it, for tests of the real start in a child process: a fresh
// data folder, the embedded backend in memory with the app's tables, an installed FakeScheduler,
// the engine with the runner's app_links plug-in. Lives until the child exits.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/1_presentation/routes/router_provider.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/app_services.h"
#include "app/core/app_secrets.h"
#include "app/core/supabase_client.h"
#include "platform/async/scheduler.h"
#include "platform/backend/embedded_backend.h"
#include "platform/engine/engine.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "runner/app_links_plugin.h"
#include "shell_services_support.h"

namespace grv::shelltest {

class StartRouteLog final : public NavigatorObserver {
 public:
  std::vector<std::string> names;
  void didPush(const PageRouteInfo& route, const PageRouteInfo*) override { names.push_back("push:" + route.name); }
  void didPop(const PageRouteInfo& route, const PageRouteInfo*) override { names.push_back("pop:" + route.name); }
  void didReplace(const PageRouteInfo& route, const PageRouteInfo*) override {
    names.push_back("replace:" + route.name);
  }
  std::string take() {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : " ") + name;
    names.clear();
    return text;
  }
};

// The program as the runner starts it, with a fresh data folder, the embedded backend in memory
// (with the app's tables) and an installed FakeScheduler. Lives until the child exits.
struct StartedProgram {
  QTemporaryDir data;
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend;
  Engine engine;
  AppLinksPlugin plugin{engine.messenger()};
  StartRouteLog routes;
  std::vector<std::string> logLines;
  std::shared_ptr<LogSink> sink = std::make_shared<CallbackSink>(
      [this](const LogRecord& r) { logLines.push_back(r.message + " " + r.error.value_or("")); });
  QWidget* root = nullptr;

  // `folder`: where the data and configuration folders go (default: a fresh temporary folder).
  // `presetClient`: false starts as the installed program does, which makes its own backend
  // client (the embedded backend in the data folder) during the start. `keepSession`: the preset
  // client keeps its session in the app's secret store, as the program's own client does.
  explicit StartedProgram(const QString& folder = QString(), bool presetClient = true, bool keepSession = false) {
    const QString base = folder.isEmpty() ? data.path() : folder;
    qputenv("XDG_DATA_HOME", (base + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + "/config").toUtf8());
    time.install();
    if (presetClient) {
      EmbeddedOptions options;
      if (keepSession) options.auth.sessionStore = appSecretStore();
      backend = EmbeddedBackend::inMemory(time, options);
      declareEmbeddedBackendTables(*backend);
      backend->enableProviderSignInForTests();
      setSupabaseClient(backend);
    }
    logger().addSink(sink);
    appRouter().setAnimationsEnabled(false);
    appRouter().addObserver(&routes);
  }
  void start() {
    root = buildAppRoot(&engine);
    root->resize(1280, 800);
    root->show();
  }
  // Turns the loop and the due timers until `done` holds (or `ms` passed), then a few more turns:
  // a later navigation would show.
  bool waitFor(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      time.flush();
    }
    for (int i = 0; i < 4; ++i) shelltest::settle(time);
    return done();
  }
  std::string page() const {
    const PageRouteInfo* top = appRouter().current();
    return top ? top->name : "none";
  }
  bool onPage(const char* name) const { return page() == name; }
  bool logShows(const std::string& secret) const {
    for (const auto& line : logLines)
      if (line.find(secret) != std::string::npos) return true;
    return false;
  }
  [[noreturn]] static void report(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::_Exit(0);
  }
};

}  // namespace grv::shelltest
