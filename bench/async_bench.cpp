// Throughput of the paths that carry every event of the application: timers on the fake
// scheduler and delivery through a broadcast stream.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdint>

#include "platform/async/scheduler.h"
#include "platform/async/stream.h"

using namespace grv;

namespace {

// Schedules 100,000 timers at spread-out times, then fires them all.
void FakeSchedulerTimers(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::int64_t fired = 0;
  for (auto _ : state) {
    FakeScheduler time;
    std::uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
      seed = seed * 1664525u + 1013904223u;
      time.after(std::chrono::microseconds(seed % 1'000'000), [&fired] { ++fired; });
    }
    time.advance(std::chrono::seconds(1));
  }
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FakeSchedulerTimers)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Adds 100,000 events to a broadcast stream with 10 listeners.
void BroadcastStream(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int listeners = static_cast<int>(state.range(1));
  StreamController<int> controller(true);
  std::int64_t sum = 0;
  std::vector<Subscription> subs;
  for (int l = 0; l < listeners; ++l) subs.push_back(controller.stream().listen([&sum](const int& v) { sum += v; }));
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) controller.add(i);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BroadcastStream)->Args({100'000, 10})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the fake scheduler also drains posted Qt events
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
