#include <gtest/gtest.h>

#include "app/1_presentation/garden/g-planning/geodata/utils/official_imagery.h"
#include "app/core/app_preferences.h"
#include "app/core/demo_mode.h"
#include "app/core/services/cadastre_kill_switch.h"
#include "app/core/services/mac_window_service.h"
#include "app/core/services/map_tokens.h"
#include "app/core/supabase_client.h"
#include "platform/backend/embedded_backend.h"
#include "platform/channel/method_channel.h"
#include "log_capture_support.h"
#include "platform/i18n/asset_root.h"
#include "shell_services_support.h"

using namespace grv;
using namespace std::chrono_literals;
using shelltest::drive;

namespace {

struct KillSwitchFixture {
  FakeScheduler time;
  shelltest::TempPrefs prefs;
  std::shared_ptr<EmbeddedBackend> backend;
  int reads = 0;

  KillSwitchFixture() {
    time.install();
    backend = EmbeddedBackend::inMemory(time);
    backend->declareTable(TableDef("cadastre_source_switches")
                              .key("id")
                              .col("source_id", ColumnType::json)
                              .col("disabled", ColumnType::boolean)
                              .readableByAll(true));
    setSupabaseClient(backend);
    setAppPreferences(prefs.open());
    CadastreKillSwitch::resetForTesting();
  }
  ~KillSwitchFixture() {
    CadastreKillSwitch::resetForTesting();
    setSupabaseClient(nullptr);
    setAppPreferences(nullptr);
  }
  void addRow(Json sourceId, bool disabled) {
    QuerySpec insert;
    insert.table = "cadastre_source_switches";
    insert.action = QuerySpec::Action::insert;
    insert.values = {{"source_id", std::move(sourceId)}, {"disabled", disabled}};
    backend->query(CallContext{std::nullopt, false, true}, insert);
  }
};

}  // namespace

TEST(CadastreKillSwitch, ReadsSwitchedOffTextSourcesAndCachesThem) {
  KillSwitchFixture f;
  f.addRow("de-bw", true);
  f.addRow("de-by", false);
  f.addRow(17, true);  // not a text: ignored
  f.addRow("at-wien", true);
  drive(f.time, CadastreKillSwitch::refresh());
  EXPECT_TRUE(CadastreKillSwitch::isDisabled("de-bw"));
  EXPECT_FALSE(CadastreKillSwitch::isDisabled("de-by"));
  EXPECT_EQ(CadastreKillSwitch::disabledSources(), (std::set<std::string>{"at-wien", "de-bw"}));
  EXPECT_EQ(f.prefs.open()->getStringList(CadastreKillSwitch::kPreferenceKey),
            (std::vector<std::string>{"at-wien", "de-bw"}));

  // A restart without network keeps the cached sources switched off.
  CadastreKillSwitch::resetForTesting();
  f.backend->failNext("cadastre_source_switches", 1,
                      BackendException(BackendException::Kind::network, "HttpException: Connection refused"));
  drive(f.time, CadastreKillSwitch::refresh());
  EXPECT_EQ(CadastreKillSwitch::disabledSources(), (std::set<std::string>{"at-wien", "de-bw"}));
}

TEST(CadastreKillSwitch, AFailedReadIsRetriedAtOnceAndASuccessHoldsFor30Minutes) {
  KillSwitchFixture f;
  f.addRow("de-bw", true);
  f.backend->failNext("cadastre_source_switches", 1,
                      BackendException(BackendException::Kind::network, "HttpException: Connection refused"));
  drive(f.time, CadastreKillSwitch::refresh());
  EXPECT_TRUE(CadastreKillSwitch::disabledSources().empty());

  drive(f.time, CadastreKillSwitch::refresh());
  EXPECT_TRUE(CadastreKillSwitch::isDisabled("de-bw"));

  f.addRow("de-nw", true);
  f.time.advance(29min);
  drive(f.time, CadastreKillSwitch::refresh());
  EXPECT_FALSE(CadastreKillSwitch::isDisabled("de-nw")) << "no read within 30 minutes of a success";
  f.time.advance(2min);
  drive(f.time, CadastreKillSwitch::refresh());
  EXPECT_TRUE(CadastreKillSwitch::isDisabled("de-nw"));
}

TEST(MapTokens, KeysComeFromTheLoadedConfigurationAndEmptyMeansMissing) {
  MapTokens::unload();
  EXPECT_FALSE(MapTokens::mapbox());
  EXPECT_FALSE(MapTokens::linzVectorAvailable());
  EXPECT_FALSE(MapTokens::outdoorTileUrl()) << "no address without a configuration";

  MapTokens::load({{"MAPBOX_API_KEY", "mb-key"},
                   {"THUNDERFOREST_API_KEY", ""},
                   {"LINZ_API_KEY", "lz-key"},
                   {"OSM_TILE_URL", "https://osm.test"},
                   {"OUTDOOR_TILE_URL", "https://outdoor.test"}});
  EXPECT_EQ(MapTokens::mapbox(), "mb-key");
  EXPECT_TRUE(MapTokens::hasLinz());
  EXPECT_TRUE(MapTokens::linzVectorAvailable());
  EXPECT_FALSE(MapTokens::thunderforestEnabled());
  EXPECT_EQ(MapTokens::outdoorTileUrl(), "https://osm.test/{z}/{x}/{y}.png");
  EXPECT_EQ(MapTokens::outdoorCopyright(), "© OpenStreetMap contributors");

  shelltest::TempPrefs dir;
  const std::string env = dir.dir.filePath(".env").toStdString();
  {
    std::FILE* out = std::fopen(env.c_str(), "w");
    std::fputs("# map keys\nTHUNDERFOREST_API_KEY=tf-key\nOUTDOOR_TILE_URL=https://outdoor.test/\n", out);
    std::fclose(out);
  }
  ASSERT_TRUE(MapTokens::loadFile(env));
  EXPECT_TRUE(MapTokens::thunderforestEnabled());
  EXPECT_FALSE(MapTokens::mapbox());
  EXPECT_EQ(MapTokens::outdoorTileUrl(), "https://outdoor.test/outdoors/{z}/{x}/{y}.png?apikey=tf-key");
  EXPECT_EQ(MapTokens::outdoorCopyright(), "© Thunderforest, © OpenStreetMap contributors");

  EXPECT_FALSE(MapTokens::loadFile(env + ".missing"));
  EXPECT_FALSE(MapTokens::isLoaded());
  MapTokens::unload();
}

TEST(MapTokens, EachServiceNeedsItsAddressAndKeyedServicesTheirKeyToo) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    std::optional<std::string> standard, outdoor, world, satellite;
    bool outdoorKeyed;
  };
  const Case cases[] = {
      {"nothing set", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
      {"open services set, keys empty",
       {{"OSM_TILE_URL", "https://osm.test"}, {"WORLD_IMAGERY_URL", "https://world.test/"},
        {"THUNDERFOREST_API_KEY", ""}, {"MAPBOX_API_KEY", ""},
        {"OUTDOOR_TILE_URL", "https://outdoor.test"}, {"MAPBOX_URL", "https://mapbox.test"}},
       "https://osm.test/{z}/{x}/{y}.png", "https://osm.test/{z}/{x}/{y}.png",
       "https://world.test/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}@2x", std::nullopt, false},
      {"keys without their addresses",
       {{"OSM_TILE_URL", "http://127.0.0.1:8080/tiles"}, {"THUNDERFOREST_API_KEY", "tf"}, {"MAPBOX_API_KEY", "mb"}},
       "http://127.0.0.1:8080/tiles/{z}/{x}/{y}.png", "http://127.0.0.1:8080/tiles/{z}/{x}/{y}.png", std::nullopt,
       std::nullopt, false},
      {"keys and addresses",
       {{"THUNDERFOREST_API_KEY", "t f&x"}, {"MAPBOX_API_KEY", "mb"},
        {"OUTDOOR_TILE_URL", "https://outdoor.test"}, {"MAPBOX_URL", "https://mapbox.test"}},
       std::nullopt, "https://outdoor.test/outdoors/{z}/{x}/{y}.png?apikey=t%20f%26x", std::nullopt,
       "https://mapbox.test/styles/v1/mapbox/satellite-v9/tiles/256/{z}/{x}/{y}@2x?access_token=mb", true},
  };
  for (const auto& c : cases) {
    MapTokens::load(c.settings);
    EXPECT_EQ(MapTokens::standardTileUrl(), c.standard) << c.what;
    EXPECT_EQ(MapTokens::outdoorTileUrl(), c.outdoor) << c.what;
    EXPECT_EQ(MapTokens::worldImageryTileUrl(), c.world) << c.what;
    EXPECT_EQ(MapTokens::mapboxSatelliteTileUrl(), c.satellite) << c.what;
    EXPECT_EQ(MapTokens::thunderforestEnabled(), c.outdoorKeyed) << c.what;
  }
  MapTokens::unload();
}

TEST(MapTokens, AMalformedAddressLeavesItsLayerOutAndIsLoggedOnceByName) {
  CapturedLog log;
  for (const char* value : {"tile.openstreetmap.test", "file:///tmp/tiles", "https://", "https://osm.test/?key=SECRET",
                            "https://osm.test/#SECRET", "https://user:SECRET@osm.test", "https:// osm.test"}) {
    MapTokens::load({{"OSM_TILE_URL", value}});
    EXPECT_FALSE(MapTokens::standardTileUrl()) << value;
    EXPECT_FALSE(MapTokens::standardTileUrl()) << value;
    const auto lines = log.matching("OSM_TILE_URL");
    ASSERT_EQ(lines.size(), 1u) << value;
    EXPECT_EQ(lines[0].level, LogLevel::warning);
    log.clear();
  }
  EXPECT_EQ(log.allText().find("SECRET"), std::string::npos);
  MapTokens::unload();
}

TEST(MapTokens, TheCommittedSettingsNameTheOpenServicesAndLeaveKeyedOnesEmpty) {
  const auto root = assetRoot();
  ASSERT_TRUE(root);
  CapturedLog log;
  ASSERT_TRUE(MapTokens::loadFile((*root / "config" / ".env").string()));
  EXPECT_TRUE(MapTokens::standardTileUrl());
  EXPECT_TRUE(MapTokens::address(MapTokens::kTerrainDatasetSetting));
  for (const auto& id : OfficialImagery::regionIds())
    EXPECT_TRUE(MapTokens::officialImageryAddress(id)) << MapTokens::officialImagerySetting(id);
  for (const char* keyed : {"MAPBOX_API_KEY", "THUNDERFOREST_API_KEY", "LINZ_API_KEY", "MAPBOX_URL", "OUTDOOR_TILE_URL"})
    EXPECT_FALSE(MapTokens::pick(keyed)) << keyed;
  EXPECT_FALSE(MapTokens::thunderforestEnabled());
  EXPECT_FALSE(MapTokens::mapboxSatelliteTileUrl());
  EXPECT_TRUE(log.records().empty()) << log.allText();
  MapTokens::unload();
}

TEST(DemoMode, CountsOpenDemoViewsAndNeverGoesBelowZero) {
  DemoMode::resetForTesting();
  DemoMode::enter();
  EXPECT_TRUE(DemoMode::active());
  DemoMode::leave();
  DemoMode::leave();
  EXPECT_FALSE(DemoMode::active());
  DemoMode::enter();
  EXPECT_TRUE(DemoMode::active()) << "an extra leave did not bank a negative depth";
  DemoMode::resetForTesting();
}

TEST(WindowSizing, TheWindowPresetGoesThroughTheWindowChannel) {
  FakeScheduler time;
  LocalBinaryMessenger messenger;
  std::vector<ChannelValue> received;
  // A stand-in for the program's side of the channel.
  MethodChannel(MacWindowService::kChannel, messenger).setMethodCallHandler([&](const MethodCall& call, MethodResult result) {
    if (call.method != "setContentSize") return result.notImplemented();
    received.push_back(call.arguments);
    result.success(true);
  });
  MacWindowService::setMessenger(&messenger);
  drive(time, MacWindowService::set1080p());
  ASSERT_EQ(received.size(), 1u);
  ASSERT_NE(received[0].find("width"), nullptr);
  EXPECT_TRUE(received[0].find("width")->isDouble());
  EXPECT_EQ(received[0].find("width")->asNumber(), 1920.0);
  EXPECT_EQ(received[0].find("height")->asNumber(), 1080.0);

  // An error answer of the program fails the call.
  MethodChannel(MacWindowService::kChannel, messenger).setMethodCallHandler([](const MethodCall&, MethodResult result) {
    result.error("no_window", std::string("the window has been closed"));
  });
  EXPECT_THROW(drive(time, MacWindowService::setContentSize(800, 600)), PlatformException);

  // Without the program's handler the call fails as a missing plug-in.
  MethodChannel(MacWindowService::kChannel, messenger).setMethodCallHandler({});
  EXPECT_THROW(drive(time, MacWindowService::setContentSize(800, 600)), MissingPluginException);
  MacWindowService::setMessenger(nullptr);
}
