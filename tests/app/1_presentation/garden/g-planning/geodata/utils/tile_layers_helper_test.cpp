#include <gtest/gtest.h>

#include "app/1_presentation/garden/g-planning/geodata/geodata_test_support.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/tile_layers_helper.h"
#include "app/1_presentation/garden/g-planning/geodata/watercolor/watercolor_style.h"
#include "platform/async/scheduler.h"

namespace grv {
namespace {

using geodatatest::MapSettings;
using geodatatest::officialAddresses;

const std::vector<std::string> kAbc{"a", "b", "c"};

std::map<std::string, std::string> withOpenServices(std::map<std::string, std::string> extra = {}) {
  auto values = officialAddresses();
  values["OSM_TILE_URL"] = "https://osm.test";
  values["WORLD_IMAGERY_URL"] = "https://world.test";
  for (auto& [k, v] : extra) values[k] = v;
  return values;
}

TEST(MapLayersHelper, StandardAndWatercolourUseTheGivenCachingFetcher) {
  MapSettings settings(withOpenServices());
  auto cached = std::make_shared<map::NetworkTileFetcher>();
  for (MapStyle style : {MapStyle::standard, MapStyle::watercolor}) {
    const auto layers = MapLayersHelper::getTileLayers(style, std::nullopt, cached);
    ASSERT_EQ(layers.size(), 1u) << toName(style);
    const auto& l = layers[0];
    EXPECT_EQ(l.urlTemplate, "https://osm.test/{z}/{x}/{y}.png");
    EXPECT_EQ(l.attribution, "© OpenStreetMap contributors");
    EXPECT_EQ(l.subdomains, kAbc);
    EXPECT_EQ(l.tileProvider, cached);
    EXPECT_EQ(l.maxNativeZoom, 19);
    EXPECT_TRUE(l.retinaCapable);
    EXPECT_FALSE(l.wmsOptions);
    EXPECT_FALSE(l.officialSource);
    EXPECT_EQ(l.colorFilter, style == MapStyle::watercolor ? std::optional(WatercolorStyle::tileFilter()) : std::nullopt);
  }
}

TEST(MapLayersHelper, SatelliteIsCommercialWithAKeyElseWorldImageryAndNeverCached) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    std::string urlTemplate, attribution;
    int maxNativeZoom;
  };
  const Case cases[] = {
      {"no key", withOpenServices(),
       "https://world.test/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}@2x",
       "© Esri, DigitalGlobe, Earthstar Geographics", 19},
      {"key and address", withOpenServices({{"MAPBOX_API_KEY", "pk.1"}, {"MAPBOX_URL", "https://mb.test"}}),
       "https://mb.test/styles/v1/mapbox/satellite-v9/tiles/256/{z}/{x}/{y}@2x?access_token=pk.1",
       "© Mapbox, DigitalGlobe", 22},
      {"a key without its address", withOpenServices({{"MAPBOX_API_KEY", "pk.1"}}),
       "https://world.test/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}@2x",
       "© Esri, DigitalGlobe, Earthstar Geographics", 19},
  };
  auto cached = std::make_shared<map::NetworkTileFetcher>();
  for (const auto& c : cases) {
    MapSettings settings(c.settings);
    const auto layers = MapLayersHelper::getTileLayers(MapStyle::satellite, std::nullopt, cached);
    ASSERT_EQ(layers.size(), 1u) << c.what;
    EXPECT_EQ(layers[0].urlTemplate, c.urlTemplate) << c.what;
    EXPECT_EQ(layers[0].attribution, c.attribution) << c.what;
    EXPECT_EQ(layers[0].maxNativeZoom, c.maxNativeZoom) << c.what;
    EXPECT_EQ(layers[0].tileProvider, nullptr) << c.what;
    EXPECT_FALSE(layers[0].retinaCapable) << c.what;
    EXPECT_EQ(layers[0].subdomains, kAbc) << c.what;
  }
}

TEST(MapLayersHelper, ContourUsesTheKeyedOutdoorTilesUncachedElseTheStandardTiles) {
  auto cached = std::make_shared<map::NetworkTileFetcher>();
  {
    MapSettings settings(withOpenServices({{"THUNDERFOREST_API_KEY", "tf"}, {"OUTDOOR_TILE_URL", "https://out.test"}}));
    const auto layers = MapLayersHelper::getTileLayers(MapStyle::contour, std::nullopt, cached);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].urlTemplate, "https://out.test/outdoors/{z}/{x}/{y}.png?apikey=tf");
    EXPECT_EQ(layers[0].attribution, "© Thunderforest, © OpenStreetMap contributors");
    EXPECT_EQ(layers[0].maxNativeZoom, 22);
    ASSERT_NE(layers[0].tileProvider, nullptr);
    EXPECT_NE(layers[0].tileProvider, cached) << "keyed outdoor tiles are never cached";
    EXPECT_TRUE(layers[0].retinaCapable);
  }
  MapSettings settings(withOpenServices({{"THUNDERFOREST_API_KEY", ""}, {"OUTDOOR_TILE_URL", "https://out.test"}}));
  const auto layers = MapLayersHelper::getTileLayers(MapStyle::contour, std::nullopt, cached);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0].urlTemplate, "https://osm.test/{z}/{x}/{y}.png");
  EXPECT_EQ(layers[0].attribution, "© OpenStreetMap contributors");
  EXPECT_EQ(layers[0].maxNativeZoom, 19);
  EXPECT_EQ(layers[0].tileProvider, cached);
}

TEST(MapLayersHelper, OfficialShowsTheRegionsImageryElseSatellite) {
  FakeScheduler time(DateTime::utc(2030, 7, 1));
  time.install();
  MapSettings settings(withOpenServices());
  auto cached = std::make_shared<map::NetworkTileFetcher>();

  for (const auto& [what, center] : std::vector<std::pair<const char*, std::optional<LatLng>>>{
           {"no centre", std::nullopt}, {"Saarland", LatLng{49.2402, 6.9969}}, {"Paris", LatLng{48.8566, 2.3522}}}) {
    const auto layers = MapLayersHelper::getTileLayers(MapStyle::official, center, cached);
    ASSERT_EQ(layers.size(), 1u) << what;
    EXPECT_EQ(layers[0].attribution, "© Esri, DigitalGlobe, Earthstar Geographics") << what;
    EXPECT_FALSE(layers[0].officialSource) << what;
  }

  const auto vienna = MapLayersHelper::getTileLayers(MapStyle::official, LatLng{48.2082, 16.3738}, cached);
  ASSERT_EQ(vienna.size(), 1u);
  EXPECT_EQ(vienna[0].urlTemplate, "https://at.test/basemap/bmaporthofoto30cm/normal/google3857/{z}/{y}/{x}.jpeg");
  EXPECT_TRUE(vienna[0].subdomains.empty());
  EXPECT_EQ(vienna[0].maxNativeZoom, 19);
  EXPECT_EQ(vienna[0].tileProvider, cached);
  EXPECT_TRUE(vienna[0].retinaCapable);
  EXPECT_EQ(vienna[0].officialSource->id, "at");
  EXPECT_EQ(map::tileUrl(vienna[0].source(), {19, 286000, 181000}, false).toString().toStdString(),
            "https://at.test/basemap/bmaporthofoto30cm/normal/google3857/19/181000/286000.jpeg");

  const auto hanover = MapLayersHelper::getTileLayers(MapStyle::official, LatLng{52.3759, 9.7320}, cached);
  ASSERT_EQ(hanover.size(), 1u);
  EXPECT_TRUE(hanover[0].urlTemplate.empty());
  EXPECT_EQ(hanover[0].attribution, "© LGLN (2030), CC BY 4.0");
  ASSERT_TRUE(hanover[0].wmsOptions);
  EXPECT_EQ(map::wmsTileUrl(*hanover[0].wmsOptions, {1, 1, 0}, false),
            "https://de-ni.test/doorman/noauth/dop_wms?service=WMS&request=GetMap&layers=ni_dop20&styles="
            "&format=image%2Fpng&crs=EPSG%3A3857&version=1.3.0&transparent=false"
            "&width=256&height=256&bbox=0,0,20037508.342789244,20037508.342789244");

  const auto hamburg = MapLayersHelper::getTileLayers(MapStyle::official, LatLng{53.5511, 9.9937}, cached);
  ASSERT_EQ(hamburg.size(), 1u);
  EXPECT_EQ(map::wmsTileUrl(*hamburg[0].wmsOptions, {1, 1, 0}, true),
            "https://de-hh.test/wms_dop_zeitreihe_unbelaubt?service=WMS&request=GetMap&layers=dop_zeitreihe_unbelaubt"
            "&styles=&format=image%2Fpng&crs=EPSG%3A3857&version=1.3.0&transparent=false&TIME=2021"
            "&width=512&height=512&bbox=0,0,20037508.342789244,20037508.342789244");

  const auto bremen = MapLayersHelper::getTileLayers(MapStyle::official, LatLng{53.0793, 8.8017}, cached);
  ASSERT_EQ(bremen.size(), 1u);
  EXPECT_EQ(bremen[0].wmsOptions->layers, (std::vector<std::string>{"DOP10_2023_HB", "DOP10_2023_BHV"}));
  EXPECT_EQ(bremen[0].maxNativeZoom, 21);
  // A service address that already holds a query goes on with "&".
  EXPECT_EQ(map::wmsBaseUrl("https://geo.test/ows?map=dop"), "https://geo.test/ows?map=dop&");
}

TEST(MapLayersHelper, AStyleWhoseServiceHasNoAddressHasNoLayer) {
  MapSettings settings({});
  auto cached = std::make_shared<map::NetworkTileFetcher>();
  for (MapStyle style :
       {MapStyle::standard, MapStyle::satellite, MapStyle::contour, MapStyle::watercolor, MapStyle::official})
    EXPECT_TRUE(MapLayersHelper::getTileLayers(style, LatLng{52.52, 13.405}, cached).empty()) << toName(style);
}

TEST(MapStyle, IsStoredByName) {
  for (MapStyle style :
       {MapStyle::standard, MapStyle::satellite, MapStyle::contour, MapStyle::watercolor, MapStyle::official})
    EXPECT_EQ(mapStyleFromName(toName(style)), style);
  EXPECT_EQ(toName(MapStyle::watercolor), "watercolor");
  EXPECT_FALSE(mapStyleFromName("terrain"));
  EXPECT_EQ(static_cast<int>(MapStyle::official), 4);
}

}  // namespace
}  // namespace grv
