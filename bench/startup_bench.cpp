// Start-up figures: the program's own start (the App entry, offscreen, on the embedded backend that
// it opens in its data folder), from before the application object exists to the root view's first
// frame (the start page's, unless it decided before) and to the first page the start decision opens (sign-in, or home for a kept guest
// session). Two data folders: a fresh one, and one with 10,000 catalogue plants and a guest with 20
// gardens. The start runs process-wide services once, so every start is a child process of its
// own; the parent copies the prepared folder, forks, and reads the two times back through a pipe.
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>

#include "app/1_presentation/routes/router_provider.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/app_services.h"
#include "app/core/app_preferences.h"
#include "app/core/supabase_client.h"
#include "bench/generated_plant_rows.h"
#include "platform/async/task.h"
#include "platform/backend/auth.h"
#include "platform/backend/embedded_backend.h"
#include "platform/engine/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/router/router.h"

using namespace grv;

namespace {

constexpr int kCataloguePlants = 10'000;
constexpr int kGardens = 20;

struct StartTimes {
  double splashMs = -1;  // the root view's first frame
  double pageMs = -1;    // the first page after the start page
};

// The child's environment: its own data, configuration and cache folders, offscreen, secrets in a
// file, the assets beside the build's program.
void useFolders(const std::filesystem::path& home) {
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("GROVANTHEL_SECRET_STORE", "file", 1);
  unsetenv("SUPABASE_URL");
  if (!std::getenv("GROVANTHEL_ASSET_DIR")) {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    const auto assets = exe.parent_path().parent_path() / "bin" / "assets";
    setenv("GROVANTHEL_ASSET_DIR", assets.c_str(), 1);
  }
}

// Whether `object` is the root view or lies in it (the container before it is the held-back frame).
bool inRootView(QObject* object) {
  for (; object; object = object->parent())
    if (object->objectName() == "root.view") return true;
  return false;
}

// Notes the first frame of the root view: the first paint of one of its widgets. (On a fresh start
// the start page may decide before that frame, so the frame can already show the page it chose.)
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QElapsedTimer& clock, double& at) : clock_(clock), at_(at) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (at_ < 0 && event->type() == QEvent::Paint && inRootView(watched))
      at_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    return false;
  }

 private:
  QElapsedTimer& clock_;
  double& at_;
};

std::string currentPage() {
  const PageRouteInfo* top = appRouter().current();
  return top ? top->name : "";
}

bool spinUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

template <class T>
T await(Task<T> task) {
  return QCoro::waitFor(std::move(task));
}

// The program's start as the runner does it; `after` runs once the first page is shown.
StartTimes startProgram(const std::function<void()>& after = {}) {
  QElapsedTimer clock;
  clock.start();
  int argc = 1;
  char name[] = "Grovanthel";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  StartTimes times;
  FirstPaintWatch watch(clock, times.splashMs);
  app.installEventFilter(&watch);
  Engine engine;
  QWidget* root = buildAppRoot(&engine);
  root->resize(1280, 800);
  root->show();
  const bool left = spinUntil(
      [] {
        const std::string page = currentPage();
        return page == "SignInRoute" || page == "HomeRoute";
      },
      20000);
  if (left) times.pageMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  spinUntil([&] { return times.splashMs >= 0; }, 5000);  // the frame may come after the decision
  if (after) after();
  return times;
}

// Runs `work` in a child process and gives the two times it wrote to the pipe.
StartTimes inChild(const std::function<StartTimes()>& work) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("no pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(fds[0]);
    StartTimes t;
    try {
      t = work();
    } catch (...) {
    }
    (void)!write(fds[1], &t, sizeof t);
    close(fds[1]);
    std::_Exit(0);
  }
  close(fds[1]);
  StartTimes t;
  const auto got = read(fds[0], &t, sizeof t);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != static_cast<ssize_t>(sizeof t)) throw std::runtime_error("the child gave no times");
  return t;
}

// The catalogue of 10,000 plants, written into the embedded backend's file before the program
// opens it.
void writeCatalogue(const std::filesystem::path& home) {
  const auto folder = home / "data" / "Grovanthel";
  std::filesystem::create_directories(folder);
  int argc = 1;
  char name[] = "prepare";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QtScheduler time;
  EmbeddedOptions options;
  options.databasePath = (folder / "embedded-backend.sqlite").string();
  options.storageDir = (folder / "embedded-storage").string();
  EmbeddedBackend backend(time, options);
  declareEmbeddedBackendTables(backend);
  bench::insertGeneratedPlants(backend, kCataloguePlants, 200'000);  // ids clear of the shipped seed's
}

// A guest with 20 gardens, signed in through the program itself, whose session the next starts
// keep; the catalogue is pulled into the local copy before the program ends.
StartTimes signInGuestWithGardens() {
  return startProgram([] {
    auto& auth = supabase().auth();
    (void)await(auth.signInAnonymously());
    spinUntil([] { return currentPage() == "HomeRoute"; }, 20000);
    for (int i = 0; i < kGardens; ++i) {
      (void)await(supabase().from("gardens").insert(Json{{"name", "Garden " + std::to_string(i + 1)}}).execute());
    }
    QElapsedTimer settle;
    settle.start();
    spinUntil([&] { return settle.elapsed() > 8000; }, 9000);  // the catalogue's first pull
    (void)appPreferences()->flush();
  });
}

std::filesystem::path& preparedLargeHome() {
  static QTemporaryDir dir;
  static std::filesystem::path home;
  if (home.empty()) {
    home = std::filesystem::path(dir.path().toStdString()) / "large";
    inChild([] {
      useFolders(home);
      writeCatalogue(home);
      return StartTimes{};
    });
    inChild([] {
      useFolders(home);
      return signInGuestWithGardens();
    });
  }
  return home;
}

void reportTimes(benchmark::State& state, double splashSum, double pageSum, int starts) {
  state.counters["first_frame_ms"] = splashSum / starts;
  state.counters["first_page_ms"] = pageSum / starts;
}

// Starts the program five times, each in a fresh copy of `prepared` (none: an empty folder).
void timeStarts(benchmark::State& state, const std::optional<std::filesystem::path>& prepared) {
  double splash = 0, page = 0;
  int starts = 0;
  for (auto _ : state) {
    QTemporaryDir dir;
    const std::filesystem::path home = dir.path().toStdString();
    if (prepared) std::filesystem::copy(*prepared, home, std::filesystem::copy_options::recursive);
    const StartTimes t = inChild([&] {
      useFolders(home);
      return startProgram();
    });
    if (t.splashMs < 0 || t.pageMs < 0) {
      state.SkipWithError(("the start did not reach its first page (root view frame " + std::to_string(t.splashMs) +
                           " ms, first page " + std::to_string(t.pageMs) + " ms)")
                              .c_str());
      break;
    }
    state.SetIterationTime(t.pageMs / 1000.0);
    splash += t.splashMs;
    page += t.pageMs;
    ++starts;
  }
  reportTimes(state, splash, page, starts);
}

void BM_StartFresh(benchmark::State& state) { timeStarts(state, std::nullopt); }
BENCHMARK(BM_StartFresh)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_StartWithTenThousandPlantsAndTwentyGardens(benchmark::State& state) {
  timeStarts(state, preparedLargeHome());
}
BENCHMARK(BM_StartWithTenThousandPlantsAndTwentyGardens)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
BENCHMARK_MAIN();
