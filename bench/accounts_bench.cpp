// The country list's lookups (by code, by English and native names) and the tour spotlight's
// measure and paint at 1920 × 1080.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "app/1_presentation/onboarding/spotlight_overlay.h"
#include "app/utils/country_list.h"

namespace {

int& benchArgc() {
  static int argc = 1;
  return argc;
}

void CountryLookups(benchmark::State& state) {
  const auto& list = grv::CountryList::instance();
  const char* codes[] = {"DE", "fr", "US", "jp", "BR", "ch", "NZ", "za", "IN", "no"};
  const QString names[] = {"Germany", "Deutschland", "france", "Nihon", "日本", "Brasil", "Schweiz", "Suisse",
                           "New Zealand", "Norge"};
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < 50; ++i) {
      for (const char* code : codes) found += list.byCode(code) != nullptr;
      for (const QString& name : names) found += list.byName(name) != nullptr;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel("1,000 lookups per iteration");
}
BENCHMARK(CountryLookups)->Unit(benchmark::kMillisecond);

void SpotlightMeasureAndPaint(benchmark::State& state) {
  QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  double x = 0;
  for (auto _ : state) {
    x = x > 1800 ? 0 : x + 7;
    const auto layout = grv::SpotlightLayout::compute(QSizeF(1920, 1080), QRectF(x, 900, 120, 48), 260, 0, 0);
    QPainter painter(&frame);
    grv::paintSpotlightDim(painter, QSizeF(1920, 1080), layout.hole);
    grv::paintSpotlightRing(painter, *layout.ring, 0.4);
    benchmark::DoNotOptimize(layout.card);
  }
  state.SetLabel("one frame");
}
BENCHMARK(SpotlightMeasureAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(benchArgc(), argv);
  (void)grv::CountryList::instance();  // the list is built once, before the lookups are timed
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
