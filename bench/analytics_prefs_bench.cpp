// What the loop pays for usage events and preferences while the analytics queue is full (500
// events): one track, one setInt, and, off the loop, the writes they lead to.
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/utils/analytics_helper.h"
#include "platform/async/scheduler.h"
#include "platform/prefs/preferences.h"

using namespace grv;

namespace {

// The store and the full queue of a running app; timers stay on a fake clock, so the queue's
// own write only happens where a benchmark asks for it.
struct FullQueue {
  QTemporaryDir dir;
  FakeScheduler time;
  Logger log{LogBuild::release, LogLevel::error};
  Preferences prefs{dir.filePath("preferences.json").toStdString()};
  std::shared_ptr<AnalyticsHelper> helper;

  FullQueue() {
    for (const char* key : {"locale", "device", "app_version", "cadastre_disabled_sources"}) (void)prefs.setString(key, "x");
    AnalyticsHelper::Options o;
    o.queueFile = dir.filePath("analytics_queue.json").toStdString();
    o.prefs = &prefs;
    o.scheduler = &time;
    o.log = &log;
    helper = AnalyticsHelper::create(std::move(o));
    for (int i = 0; i < 500; ++i) track(i);
    QCoro::waitFor(helper->persist());
  }
  void track(int i) {
    helper->track("screen_view", Json{{"from", "GardensPage"}, {"i", i}}, std::string("GardenDetailPage"), 12);
  }
};

void BM_TrackAtFiveHundredQueued(benchmark::State& state) {
  FullQueue app;
  int i = 0;
  for (auto _ : state) app.track(++i);
}
BENCHMARK(BM_TrackAtFiveHundredQueued)->Unit(benchmark::kMicrosecond);

void BM_SetIntAtFiveHundredQueued(benchmark::State& state) {
  FullQueue app;
  std::int64_t n = 0;
  for (auto _ : state) (void)app.prefs.setInt("usage_time", ++n);
  (void)app.prefs.flush();
  state.counters["file_writes"] = static_cast<double>(app.prefs.writeCount());
}
BENCHMARK(BM_SetIntAtFiveHundredQueued)->Unit(benchmark::kMicrosecond);

// Off the loop: one write of the full queue (copy on the loop, encode and atomic write on the
// background executor), as the save timer does at most once a second.
void BM_WriteFullQueueBehind(benchmark::State& state) {
  FullQueue app;
  int i = 0;
  for (auto _ : state) {
    app.track(++i);
    QCoro::waitFor(app.helper->persist());
  }
}
BENCHMARK(BM_WriteFullQueueBehind)->Unit(benchmark::kMillisecond)->UseRealTime();

// Off the loop: one write-behind of the preferences (what flush() waits for).
void BM_PreferencesWriteBehind(benchmark::State& state) {
  FullQueue app;
  std::int64_t n = 0;
  for (auto _ : state) {
    (void)app.prefs.setInt("usage_time", ++n);
    (void)app.prefs.flush();
  }
}
BENCHMARK(BM_PreferencesWriteBehind)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
