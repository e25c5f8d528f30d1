// The gardens overview: the rebuild rule over two lists of 200 gardens, and building the page's
// content for 20 and 200 gardens offscreen (cover cards in the simple mode, tiles in the
// professional mode) in a window of 1300 px.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/1_presentation/core/ui_mode_app_settings.h"
#include "app/1_presentation/garden/screens/garden_pages.h"
#include "app/core/user_preferences.h"
#include "platform/async/scheduler.h"
#include "platform/prefs/preferences.h"

namespace {

using namespace grv;

std::vector<Garden> benchGardens(int count, const std::string& suffix) {
  std::vector<Garden> gardens;
  for (int i = 1; i <= count; ++i) {
    Garden g;
    g.id = i;
    g.name = "Garden " + std::to_string(i) + suffix;
    g.hardinessZone = i % 13 + 1;
    g.postalCode = "7910" + std::to_string(i % 10);
    for (int p = 0; p < 12; ++p) {
      GardenPlant gp;
      gp.id = i * 100 + p;
      gp.gardenId = i;
      gp.plant = PlantRef(Plant(p + 1, "Plant", "Planta"));
      gp.copies = 1 + p % 3;
      gp.diameter = 1.5;
      g.gardenPlants.push_back(std::move(gp));
    }
    gardens.push_back(std::move(g));
  }
  return gardens;
}

GardenListLoaded benchList(int count, const std::string& suffix) {
  GardenListLoaded list;
  list.gardens = benchGardens(count, suffix);
  return list;
}

void BM_OverviewBuildWhen(benchmark::State& state) {
  const GardenState before(benchList(200, ""));
  GardenListLoaded grown = benchList(200, "");
  grown.expandedGardenIds.insert(7);  // every garden compared, then the expanded set decides
  const GardenState after(std::move(grown));
  for (auto _ : state) benchmark::DoNotOptimize(overviewBuildWhen(before, after));
  state.SetLabel("200 gardens, all fields compared");
}
BENCHMARK(BM_OverviewBuildWhen)->Unit(benchmark::kMicrosecond);

void BM_OverviewBuild(benchmark::State& state) {
  FakeScheduler time;
  time.install();
  QTemporaryDir dir;
  auto prefs = std::make_shared<Preferences>((dir.path() + "/prefs.json").toStdString());
  UserPreferences::instance().init(prefs);
  const int count = static_cast<int>(state.range(0));
  AppSettings settings(state.range(1) ? UiMode::professional : UiMode::simple);
  {
    GardenPagesDeps deps;
    deps.settings = &settings;
    GardenPages page(deps);
    page.resize(1300, 800);
    page.show();
    QCoreApplication::processEvents();
    const GardenState lists[2] = {GardenState(benchList(count, "")), GardenState(benchList(count, "'"))};
    int round = 0;
    for (auto _ : state) {
      page.onState(lists[round++ % 2]);
      state.PauseTiming();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      state.ResumeTiming();
    }
    state.SetLabel(std::to_string(count) + (state.range(1) ? " tiles" : " cover cards"));
  }
  UserPreferences::instance().resetForTesting();
  (void)prefs->flush();
  time.runAll();
  installScheduler(nullptr);
}
BENCHMARK(BM_OverviewBuild)->Args({20, 0})->Args({200, 0})->Args({20, 1})->Args({200, 1})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
