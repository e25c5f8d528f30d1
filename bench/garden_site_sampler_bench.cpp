// Site sampling figures: GardenSiteSampler.sample of 1,000 points over loaded rasters (every
// layer kept as a file, 720 × 360 pixels, and the nine fertility planes), the loads done before
// the timing. Run on one core: taskset -c 0 build-release/bench/garden_site_sampler_bench
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/fertility_model.h"
#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/geo_raster_sampler.h"
#include "app/1_presentation/garden/garden_creation_v2/garden_site_sampler.h"

namespace {

using namespace grv;

template <class T>
T runSiteTask(Task<T> task) {
  auto out = std::make_shared<std::optional<T>>();
  auto pending = std::make_shared<Task<T>>(std::move(task));
  spawnFn([pending, out]() -> Task<void> { *out = co_await std::move(*pending); });
  while (!out->has_value()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return std::move(**out);
}

// Values that vary over the image (class indices stay within the labels), with sea (no data) in
// one corner.
void writeBenchRaster(const std::filesystem::path& file, int seed) {
  QImage image(720, 360, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int raw = (x * 7 + y * 13 + seed * 31) % 26;  // within the hardiness classes
      image.setPixel(x, y, (x < 40 && y < 40) ? qRgba(0, 0, 0, 0) : qRgba(raw / 256, raw % 256, 0, 255));
    }
  image.save(QString::fromStdString(file.string()), "PNG");
}

struct BenchRasters {
  QTemporaryDir dir;
  BenchRasters() {
    const std::filesystem::path folder(dir.path().toStdString());
    int seed = 0;
    for (const auto& layer : geoRasterCatalogue())
      if (layer.dataAsset) writeBenchRaster(folder / std::filesystem::path(*layer.dataAsset).filename(), ++seed);
    for (const auto& input : fertilityInputs())
      if (!std::filesystem::exists(folder / std::filesystem::path(input.assetPath).filename()))
        writeBenchRaster(folder / std::filesystem::path(input.assetPath).filename(), ++seed);
    GeoRasterSources sources;
    sources.rasterFolder = folder;
    setGeoRasterSourcesForTesting(sources);
    // Loads everything once: the figures measure sampling, not decoding.
    (void)runSiteTask(GardenSiteSampler::sample(LatLng{52.5, 13.4}));
    (void)runSiteTask(GardenSiteSampler::sample(LatLng{48.85, 2.35}));
  }
};

void BM_SampleThousandPoints(benchmark::State& state) {
  static BenchRasters rasters;
  std::vector<LatLng> points;
  for (int i = 0; i < 1000; ++i) points.push_back(LatLng{40.0 + (i % 50) * 0.3, -5.0 + (i / 50) * 1.1});
  std::size_t values = 0;
  for (auto _ : state) {
    for (const LatLng& p : points) values += runSiteTask(GardenSiteSampler::sample(p)).values.size();
  }
  benchmark::DoNotOptimize(values);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SampleThousandPoints)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
