#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/fertility_model.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/geo_raster_sampler.h"
#include "platform/async/background_executor.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// clamp(x, 0, 1); not a number gives 0.
double fertilityClamp01(double x) { return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0); }

const std::array<FertilityInput, 9> kFertilityInputs{{
    {"nfk", "assets/geodata/nfk_world_data.png", 4, 0},
    {"cec", "assets/geodata/cec_world_data.png", 2, 0},
    {"nitrogen", "assets/geodata/nitrogen_world_data.png", 100, 0},
    {"soc", "assets/geodata/soc_world_data.png", 2, 0},
    {"ph", "assets/geodata/ph_world_data.png", 10, 0},
    {"coarse", "assets/geodata/coarse_world_data.png", 2, 0},
    {"cmi", "assets/geodata/cmi_world_data.png", 2, 1000},
    {"ngd5", "assets/geodata/ngd5_world_data.png", 1, 0},
    {"relief", "assets/geodata/relief_world_data.png", 0.2, 0},
}};

struct FertilityPlanes {
  std::map<std::string, std::shared_ptr<const GeoRasterValues>, std::less<>> planes;
  std::shared_ptr<const GeoRasterValues> base;
  std::shared_ptr<Completer<bool>> loading;
};

FertilityPlanes& fertilityPlanes() {
  static FertilityPlanes state;
  return state;
}

Task<void> loadFertilityPlanes(std::filesystem::path folder, std::shared_ptr<Completer<bool>> done) {
  BackgroundExecutor pool;
  for (const auto& input : kFertilityInputs) {
    const std::string key = input.key;
    const std::string asset = input.assetPath;
    if (fertilityPlanes().planes.contains(key)) continue;
    try {
      const std::filesystem::path file = folder / std::filesystem::path(asset).filename();
      auto work = [file]() -> std::pair<bool, std::optional<GeoRasterValues>> {
        if (!std::filesystem::exists(file)) return {false, std::nullopt};
        return {true, readGeoRasterValuesFile(file)};
      };
      auto read = co_await pool.run(std::move(work));
      if (!read.first) throw std::runtime_error("no file " + file.string());
      if (!read.second) {
        logger().error("fertility: could not decode plane " + key + " (" + asset + ")");
        continue;
      }
      // A reset meanwhile (tests) started afresh: this load's planes are not wanted.
      if (fertilityPlanes().loading != done) break;
      fertilityPlanes().planes[key] = std::make_shared<const GeoRasterValues>(std::move(*read.second));
    } catch (...) {
      logger().error("fertility: loading plane " + key + " failed", describeException(std::current_exception()));
    }
  }
  auto& state = fertilityPlanes();
  if (state.loading == done) {
    if (auto it = state.planes.find("nfk"); it != state.planes.end()) {
      state.base = it->second;
    } else {
      logger().error("fertility: base plane \"nfk\" missing — scoring stays off");
    }
    state.loading.reset();
  }
  done->complete(true);
}

}  // namespace

FertilityOptions FertilityOptions::copyWith(std::optional<bool> c, std::optional<bool> i, std::optional<bool> r) const {
  FertilityOptions o = *this;
  if (c) o.climate = *c;
  if (i) o.irrigation = *i;
  if (r) o.relief = *r;
  return o;
}

FertilityOptions FertilityOptions::normalised() const {
  if (climate) return *this;
  FertilityOptions o;
  o.relief = relief;
  return o;
}

std::string FertilityOptions::cacheKey() const {
  return std::string(climate ? "1" : "0") + (irrigation ? "1" : "0") + (relief ? "1" : "0");
}

double fertilityScaleFactor(const FertilityOptions& options) {
  static const std::map<std::string, double> factors{{"000", 121.5388}, {"001", 122.2881}, {"100", 142.1657},
                                                     {"110", 135.1602}, {"101", 143.4988}, {"111", 135.9867}};
  auto it = factors.find(options.normalised().cacheKey());
  return it == factors.end() ? 100.0 : it->second;
}

std::optional<double> fertilityScore(const FertilityPlaneReader& read, const FertilityOptions& options) {
  const auto nfk = read("nfk");
  const auto cec = read("cec");
  const auto nitrogen = read("nitrogen");
  const auto soc = read("soc");
  const auto ph = read("ph");
  const auto coarse = read("coarse");
  if (!nfk || !cec || !nitrogen || !soc || !ph || !coarse) return std::nullopt;
  const double water = fertilityClamp01((*nfk - 4) / 18);
  const double exchange = fertilityClamp01((*cec - 5) / 17);
  const double nitrogenFactor = fertilityClamp01((*nitrogen - 0.5) / (2.2 - 0.5));
  double phFactor = 1;
  if (*ph < 6) {
    phFactor = 0.45 + 0.55 * fertilityClamp01((*ph - 4) / 2);
  } else if (*ph > 7.2) {
    phFactor = 0.45 + 0.55 * fertilityClamp01((8.8 - *ph) / (8.8 - 7.2));
  }
  const double coarseShare = fertilityClamp01(*coarse / 60);
  const double carbon = fertilityClamp01((*soc - 60) / 90);
  double score = (0.45 * water + 0.3 * exchange + 0.25 * nitrogenFactor) * phFactor * (1 - 0.65 * coarseShare) *
                 (1 - 0.5 * carbon);
  const FertilityOptions o = options.normalised();
  if (o.climate) {
    const auto ngd5 = read("ngd5");
    const double growing = ngd5 ? fertilityClamp01((*ngd5 - 30) / 335) : 1.0;
    score *= 0.25 + 0.75 * growing;
    if (!o.irrigation) {
      const auto cmi = read("cmi");
      const double supply = cmi ? fertilityClamp01((*cmi + 150) / 150) : 1.0;
      score *= 0.4 + 0.6 * supply;
    }
  }
  if (o.relief) {
    const auto relief = read("relief");
    const double factor = relief ? 1 - fertilityClamp01((*relief - 50) / 1150) : 1.0;
    score *= 0.4 + 0.6 * factor;
  }
  score *= fertilityScaleFactor(o);
  if (std::isnan(score)) return std::nullopt;
  return std::clamp(score, 0.0, 100.0);
}

const std::array<FertilityInput, 9>& fertilityInputs() { return kFertilityInputs; }

Task<void> FertilitySampler::ensureLoaded() {
  auto& state = fertilityPlanes();
  if (state.base && state.planes.size() == kFertilityInputs.size()) co_return;
  const auto folder = geoRasterSources().rasterFolder;
  if (!folder) co_return;  // no planes configured: nothing to load
  auto done = state.loading;
  if (!done) {
    done = std::make_shared<Completer<bool>>();
    state.loading = done;
    spawn(loadFertilityPlanes(*folder, done));
  }
  (void)co_await done->future();
}

std::optional<double> FertilitySampler::scoreAt(const FertilityOptions& options, double latitude, double longitude) {
  const auto& state = fertilityPlanes();
  if (!state.base || std::isnan(latitude) || std::isnan(longitude)) return std::nullopt;
  const int width = state.base->width;
  const int height = state.base->height;
  const double lat = std::clamp(latitude, -85.05, 85.05);
  const double top = geoMercatorY(84);
  const double fx = std::floor((longitude + 180) / 360 * width);
  const double fy = std::floor((geoMercatorY(lat) - top) / (geoMercatorY(-60) - top) * height);
  if (!(fx >= 0 && fx < width && fy >= 0 && fy < height)) return std::nullopt;
  const int x = static_cast<int>(fx);
  const int y = static_cast<int>(fy);
  FertilityPlaneReader read = [&state, x, y](std::string_view key) -> std::optional<double> {
    auto plane = state.planes.find(key);
    if (plane == state.planes.end()) return std::nullopt;
    const auto raw = plane->second->rawAt(x, y);
    if (!raw) return std::nullopt;
    for (const auto& input : kFertilityInputs)
      if (key == input.key) return (static_cast<double>(*raw) - input.offset) / input.scale;
    return std::nullopt;
  };
  return fertilityScore(read, options);
}

bool FertilitySampler::isLoaded() { return fertilityPlanes().base != nullptr; }

void FertilitySampler::resetAll() {
  auto& state = fertilityPlanes();
  state.planes.clear();
  state.base.reset();
  state.loading.reset();
}

}  // namespace grv
