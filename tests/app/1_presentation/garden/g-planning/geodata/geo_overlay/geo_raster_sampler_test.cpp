#include <gtest/gtest.h>

#include <QBuffer>
#include <cmath>
#include <numbers>

#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/fertility_model.h"
#include "geo_raster_fixture_support.h"
#include "local_http_server_support.h"
#include "log_capture_support.h"
#include "platform/http/http_client.h"

namespace grv {
namespace {

using geotest::finishGeoTask;
using geotest::RasterFolder;
using geotest::valuesImage;

// The centre of pixel (x, y) of a w × h values image over the world extent.
std::pair<double, double> worldPixelCentre(int x, int y, int w, int h) {
  const double lng = -180 + (x + 0.5) / w * 360;
  const double top = geoMercatorY(84);
  const double m = top - (y + 0.5) / h * (top - geoMercatorY(-60));
  const double lat = (2 * std::atan(std::exp(m)) - std::numbers::pi / 2) * 180 / std::numbers::pi;
  return {lat, lng};
}

// A 4 × 4 values image of one value, encoded as `format` ("PNG", "JPG").
QByteArray encodedValuesImage(const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  valuesImage(4, 4, [](int, int) { return 700; }).save(&buffer, format);
  return bytes;
}

// An HTTP client on its own fake scheduler, which it keeps alive.
std::shared_ptr<HttpClient> clientOnFakeTime() {
  auto time = std::make_shared<FakeScheduler>();
  return std::shared_ptr<HttpClient>(new HttpClient(*time), [time](HttpClient* c) { delete c; });
}

std::shared_ptr<GeoRasterSampler> loadedSampler(const char* id) {
  auto sampler = GeoRasterSampler::of(*geoLayerById(id));
  finishGeoTask(sampler->ensureLoaded());
  return sampler;
}

TEST(GeoRasterSampler, ARawPixelBecomesTheLayersValue) {
  RasterFolder rasters;
  struct Case {
    const char* id;
    const char* file;
    int raw;
    double lat, lng;
    double value;
  };
  for (const auto& c : std::vector<Case>{{"temperature", "temperature_de_data.png", 1085, 52.5, 13.4, 8.5},
                                         {"rainfall_world", "rainfall_world_data.png", 40, 48.85, 2.35, 800},
                                         {"moisture_index", "cmi_world_data.png", 800, 48.85, 2.35, -100}}) {
    rasters.writeUniform(c.file, c.raw);
    EXPECT_EQ(loadedSampler(c.id)->valueAt(c.lat, c.lng), c.value) << c.id;
  }
}

TEST(GeoRasterSampler, EdgesAndTheNearestDataWithinTwentyPixels) {
  RasterFolder rasters;
  const int w = 64, h = 32;
  // Data only in column 10 and at the tie-break cells around (60, 28).
  rasters.write("hardiness_world_data.png", valuesImage(w, h, [](int x, int y) {
                  if (x == 10) return 100 + y;
                  if (x == 61 && y == 28) return 2;
                  if (x == 60 && y == 27) return 3;
                  if (x == 60 && y == 29) return 4;
                  return -1;
                }));
  rasters.write("koppen_world_data.png", valuesImage(w, h, [](int x, int y) { return x * 100 + y; }));
  const auto edges = loadedSampler("koppen");
  auto raw = [&](double lat, double lng) { return edges->valueAt(lat, lng); };
  EXPECT_EQ(raw(84, 180), 6300) << "the north-east corner: top row, last column";
  EXPECT_EQ(raw(-60, -180), 31) << "the south-west corner";
  EXPECT_EQ(raw(84.001, 0), std::nullopt);
  EXPECT_EQ(raw(0, 180.001), std::nullopt);

  const auto sea = loadedSampler("hardiness_world");
  auto at = [&](int x, int y) {
    const auto [lat, lng] = worldPixelCentre(x, y, w, h);
    return sea->valueAt(lat, lng);
  };
  EXPECT_EQ(at(10, 5), 105) << "a data pixel";
  EXPECT_EQ(at(25, 5), 105) << "15 pixels east of the data";
  EXPECT_EQ(at(31, 5), std::nullopt) << "21 pixels away";
  EXPECT_EQ(at(60, 28), 3) << "equal distance: the smaller dx, then the smaller dy";
}

TEST(GeoRasterSampler, ALayerWithoutItsFileOrSourceHasNoValuesAndALaterLoadTriesAgain) {
  CapturedLog log;
  RasterFolder rasters;
  auto sampler = loadedSampler("hardiness_world");
  EXPECT_FALSE(sampler->isLoaded());
  EXPECT_EQ(sampler->valueAt(48.85, 2.35), std::nullopt);
  EXPECT_EQ(log.matching("Geo overlay hardiness_world: load failed").size(), 1u);
  rasters.writeUniform("hardiness_world_data.png", 13);
  finishGeoTask(sampler->ensureLoaded());
  EXPECT_EQ(sampler->valueAt(48.85, 2.35), 13);

  QFile junk(QString::fromStdString((rasters.folder / "koppen_world_data.png").string()));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture");
  junk.close();
  EXPECT_FALSE(loadedSampler("koppen")->isLoaded());
  EXPECT_EQ(log.matching("Geo overlay koppen: data PNG null").size(), 1u);

  auto computed = GeoRasterSampler::of(*geoLayerById("fertility_calc"));
  EXPECT_FALSE(computed->hasSource());
  finishGeoTask(computed->ensureLoaded());
  EXPECT_EQ(computed->valueAt(48.85, 2.35), std::nullopt);
  EXPECT_FALSE(GeoRasterSampler::of(*geoLayerById("heat_sum"))->hasSource()) << "no geodata server set";
}

TEST(GeoRasterSampler, ARemoteValuesImageIsDownloadedOnceKeptAndThenReadFromTheCache) {
  auto http = clientOnFakeTime();
  testing::LocalServer server;
  const QByteArray png = encodedValuesImage("PNG");
  int status = 500;
  server.answer = [&](const testing::Received&) {
    return std::optional<std::string>(status == 200 ? testing::LocalServer::reply(200, png.toStdString(), "", "image/png")
                                                    : testing::LocalServer::reply(status, "down"));
  };
  const std::string address = server.url("").toString().toStdString();
  RasterFolder rasters(address, http);
  CapturedLog log;

  auto heat = GeoRasterSampler::of(*geoLayerById("heat_sum"));
  finishGeoTask(heat->ensureLoaded());
  EXPECT_FALSE(heat->isLoaded());
  EXPECT_EQ(log.matching("Geo overlay heat_sum: load failed").size(), 1u);

  status = 200;
  auto first = heat->ensureLoaded();
  auto second = heat->ensureLoaded();
  finishGeoTask(std::move(first));
  finishGeoTask(std::move(second));
  EXPECT_EQ(heat->valueAt(10, 10), 140);
  ASSERT_EQ(server.received.size(), 2u) << "the failed try and one shared download";
  EXPECT_EQ(server.received.back().path, "/tiles/values/heat_sum_data.png");
  EXPECT_TRUE(std::filesystem::exists(rasters.cache / "heat_sum.png"));

  GeoRasterSampler::resetAll();
  EXPECT_EQ(loadedSampler("heat_sum")->valueAt(10, 10), 140);
  EXPECT_EQ(finishGeoTask(GeoRasterSampler::of(*geoLayerById("heat_sum"))->rawValueBytes()), png)
      << "the undecoded image for the renderers";
  EXPECT_EQ(server.received.size(), 2u) << "read from the kept file";
}

TEST(GeoRasterSampler, OnlyAValuesImageThatReadsAsPngIsKeptAndABadKeptFileIsDownloadedAgain) {
  auto http = clientOnFakeTime();
  testing::LocalServer server;
  const QByteArray png = encodedValuesImage("PNG");
  const QByteArray jpeg = encodedValuesImage("JPG");
  std::string body = "<html>Sign in to the guest network</html>";
  server.answer = [&](const testing::Received&) {
    return std::optional<std::string>(testing::LocalServer::reply(200, body, "", "text/html"));
  };
  RasterFolder rasters(server.url("").toString().toStdString(), http);
  const auto kept = rasters.cache / "heat_sum.png";
  CapturedLog log;

  // A portal page and a picture of another kind: the load fails, nothing is kept.
  for (const std::string& answer : {body, jpeg.toStdString()}) {
    body = answer;
    finishGeoTask(GeoRasterSampler::of(*geoLayerById("heat_sum"))->ensureLoaded());
    EXPECT_FALSE(GeoRasterSampler::of(*geoLayerById("heat_sum"))->isLoaded());
    EXPECT_FALSE(std::filesystem::exists(kept));
  }
  EXPECT_EQ(server.received.size(), 2u);

  // A kept file that is no PNG is removed and the image downloaded again.
  std::filesystem::create_directories(rasters.cache);
  QFile junk(QString::fromStdString(kept.string()));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("<html>Sign in</html>");
  junk.close();
  body = png.toStdString();
  EXPECT_EQ(loadedSampler("heat_sum")->valueAt(10, 10), 140);
  EXPECT_EQ(server.received.size(), 3u);
  EXPECT_EQ(log.matching("Geo overlay heat_sum: the kept values image was no PNG and was removed").size(), 1u);
  QFile again(QString::fromStdString(kept.string()));
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), png);
}

std::optional<double> fertilityOf(std::map<std::string, double> planes, FertilityOptions options = {}) {
  FertilityPlaneReader read = [&planes](std::string_view key) -> std::optional<double> {
    auto it = planes.find(std::string(key));
    if (it == planes.end()) return std::nullopt;
    return it->second;
  };
  return fertilityScore(read, options);
}

TEST(FertilityModel, TheScoreCombinesThePlanesWithTheScalingOfItsOptions) {
  const std::map<std::string, double> base{{"nfk", 13}, {"cec", 13.5}, {"nitrogen", 1.35},
                                           {"soc", 60}, {"ph", 6.5},    {"coarse", 0}};
  auto with = [&](std::string key, double value) {
    auto planes = base;
    planes[key] = value;
    return planes;
  };
  const double plain = 0.5 * 121.5388;
  struct Case {
    std::string label;
    std::map<std::string, double> planes;
    FertilityOptions options;
    std::optional<double> score;
  };
  FertilityOptions climate;
  climate.climate = true;
  const std::vector<Case> cases{
      {"every factor half or whole", base, {}, plain},
      {"pH 5", with("ph", 5), {}, plain * 0.725},
      {"pH 8.0", with("ph", 8.0), {}, plain * 0.725},
      {"pH 9", with("ph", 9), {}, plain * 0.45},
      {"coarse 60", with("coarse", 60), {}, plain * 0.35},
      {"coarse 120", with("coarse", 120), {}, plain * 0.35},
      {"climate without growing days and moisture", base, climate, 0.5 * 142.1657},
      {"irrigation alone counts as all off", base, FertilityOptions{false, true, false}, plain},
      {"very rich soil is clamped",
       {{"nfk", 400}, {"cec", 100}, {"nitrogen", 10}, {"soc", 0}, {"ph", 6.5}, {"coarse", 0}},
       climate.copyWith(std::nullopt, true),
       100},
      {"no nitrogen plane", [&] {
         auto p = base;
         p.erase("nitrogen");
         return p;
       }(), {}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto score = fertilityOf(c.planes, c.options);
    ASSERT_EQ(score.has_value(), c.score.has_value()) << c.label;
    if (score) {
      EXPECT_NEAR(*score, *c.score, 1e-9) << c.label;
    }
  }
  const FertilityOptions irrigationOnly{false, true, false};
  EXPECT_EQ(irrigationOnly.normalised(), FertilityOptions());
  EXPECT_EQ(irrigationOnly.normalised().cacheKey(), "000");
  EXPECT_EQ(fertilityScaleFactor(irrigationOnly), 121.5388);
  EXPECT_EQ(FertilityOptions({true, false, true}).cacheKey(), "101");
}

// The nine planes, uniform, giving the example score 60.7694; without the relief plane.
void writeFertilityPlanes(const RasterFolder& rasters, int w = 36, int h = 16) {
  for (const auto& [file, raw] : std::vector<std::pair<const char*, int>>{{"nfk_world_data.png", 52},
                                                                        {"cec_world_data.png", 27},
                                                                        {"nitrogen_world_data.png", 135},
                                                                        {"soc_world_data.png", 120},
                                                                        {"ph_world_data.png", 65},
                                                                        {"coarse_world_data.png", 0},
                                                                        {"cmi_world_data.png", 1000},
                                                                        {"ngd5_world_data.png", 365}})
    rasters.writeUniform(file, raw, w, h);
}

TEST(FertilityModel, TheSamplerScoresPointsOnTheLoadedPlanes) {
  CapturedLog log;
  RasterFolder rasters;
  writeFertilityPlanes(rasters);
  const FertilityOptions off;
  EXPECT_EQ(FertilitySampler::scoreAt(off, 50, 10), std::nullopt) << "before the planes are loaded";
  finishGeoTask(FertilitySampler::ensureLoaded());
  ASSERT_TRUE(FertilitySampler::isLoaded());
  EXPECT_NEAR(FertilitySampler::scoreAt(off, 50, 10).value_or(-1), 60.7694, 1e-9);
  EXPECT_TRUE(FertilitySampler::scoreAt(off, 84, 10).has_value()) << "84° is the top row";
  EXPECT_EQ(FertilitySampler::scoreAt(off, 85, 10), std::nullopt);
  EXPECT_EQ(FertilitySampler::scoreAt(off, -70, 10), std::nullopt);
  FertilityOptions relief;
  relief.relief = true;
  EXPECT_NEAR(FertilitySampler::scoreAt(relief, 50, 10).value_or(-1), 0.5 * 122.2881, 1e-9)
      << "a missing relief plane counts as factor 1";
  EXPECT_EQ(log.matching("fertility: loading plane relief failed").size(), 1u);
}

TEST(FertilityModel, WithoutARasterFolderNothingLoadsAndNothingScores) {
  GeoRasterSources none;
  setGeoRasterSourcesForTesting(none);
  finishGeoTask(FertilitySampler::ensureLoaded());
  EXPECT_FALSE(FertilitySampler::isLoaded());
  EXPECT_EQ(FertilitySampler::scoreAt(FertilityOptions(), 50, 10), std::nullopt);
  EXPECT_FALSE(GeoRasterSampler::of(*geoLayerById("hardiness_world"))->hasSource());
  setGeoRasterSourcesForTesting(std::nullopt);
}

}  // namespace
}  // namespace grv
