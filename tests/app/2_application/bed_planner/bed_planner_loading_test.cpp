// The bed planner's loading: the cached data first, then the backend's; which layers are beds and
// plain areas and in which order; seed layers over stored ones; the plants behind plantings and
// their names; a holder closed mid-load; configuration writes and patch arrangements.
#include <gtest/gtest.h>

#include "tests/app/2_application/bed_planner/bed_planner_test_support.h"
#include "tests/log_capture_support.h"

namespace grv {
namespace {

using namespace bedtest;

TEST(BedPlannerLoading, StartsLoadingInTheClockYearThenPublishesTheCacheAndThenTheBackend) {
  BedPlannerBench bench;
  auto& cubit = bench.make();
  EXPECT_TRUE(cubit.state().loading);
  EXPECT_FALSE(cubit.state().refreshing);
  EXPECT_EQ(cubit.state().year, 2025);
  EXPECT_TRUE(cubit.state().plantings->empty());

  bench.store->cachedPlantingList = {makePlanting("cached", 1, 2025)};
  bench.store->backendPlantings = std::vector<BedPlanting>{makePlanting("fresh", 1, 2025)};
  bench.store->catalog = {makeCrop(10, "Carrot", "Daucus carota", "Apiaceae")};
  bench.loaded();

  ASSERT_EQ(bench.published.size(), 2u);
  const auto& cached = bench.published[0];
  EXPECT_FALSE(cached.loading);
  EXPECT_TRUE(cached.refreshing);
  EXPECT_EQ(idsOf(*cached.plantings), std::vector<std::string>{"cached"});
  EXPECT_EQ(cached.catalog->size(), 1u);
  EXPECT_TRUE(cached.plants->contains(10));
  const auto& fresh = bench.published[1];
  EXPECT_FALSE(fresh.loading);
  EXPECT_FALSE(fresh.refreshing);
  EXPECT_EQ(idsOf(*fresh.plantings), std::vector<std::string>{"fresh"});
  EXPECT_EQ(fresh.catalog, cached.catalog) << "the refresh keeps the catalogue read first";

  bench.run(cubit.load());
  ASSERT_EQ(bench.published.size(), 4u);
  EXPECT_FALSE(bench.published[2].loading) << "a second load stays out of the loading state";
  EXPECT_TRUE(bench.published[2].refreshing);
}

TEST(BedPlannerLoading, AFailedPlantingRefreshKeepsThePlantingsShownAndSaysSo) {
  BedPlannerBench bench;
  CapturedLog log;
  bench.store->cachedPlantingList = {makePlanting("cached", 1, 2025)};
  bench.store->backendPlantings = fail(content::Failure::server("offline: no route"));
  bench.loaded();
  ASSERT_EQ(bench.published.size(), 2u);
  EXPECT_EQ(bench.published[1].plantings, bench.published[0].plantings) << "the same list, so caches stay valid";
  EXPECT_FALSE(bench.state().refreshing);
  EXPECT_EQ(log.matching("Bed planner: refreshing the plantings failed").size(), 1u);
}

TEST(BedPlannerLoading, SortsQualifyingLayersIntoBedsAndPlainAreasByTitle) {
  BedPlannerBench bench;
  const Json rows = bedConfigJson(BedLayout::rows);
  bench.store->cached = {
      makeLayer({.id = 1, .title = "beta", .bedConfig = rows}),
      makeLayer({.id = 2, .title = "Alpha", .bedConfig = rows}),
      makeLayer({.id = 3, .bedConfig = rows}),
      makeLayer({.id = 4, .title = "meadow"}),
      makeLayer({.id = 5, .title = "Compost"}),
      makeLayer({.id = 6, .title = "two points", .bedConfig = rows, .pointCount = 2}),
      makeLayer({.id = 7, .title = "a path", .bedConfig = rows, .type = "pathes"}),
      makeLayer({.id = 8, .title = "unreadable", .bedConfig = Json("not a configuration")}),
  };
  bench.store->backend = bench.store->cached;
  auto& cubit = bench.loaded();
  EXPECT_EQ(titlesOf(cubit.state().beds), (std::vector<std::string>{"<none>", "Alpha", "beta"}));
  EXPECT_EQ(titlesOf(cubit.state().plainAreas), (std::vector<std::string>{"Compost", "meadow", "unreadable"}));
  ASSERT_TRUE(cubit.state().bed(2));
  EXPECT_EQ((*cubit.state().bed(2))->title, "Alpha");
  EXPECT_FALSE(cubit.state().bed(4)) << "plain areas are not beds";
  EXPECT_FALSE(cubit.state().bed(6)) << "two outline points make neither a bed nor a plain area";
}

TEST(BedPlannerLoading, SeedLayersGoOverTheStoredOnes) {
  const Json rows = bedConfigJson(BedLayout::rows);
  const Json patch = bedConfigJson(BedLayout::patch);
  struct Case {
    const char* name;
    std::vector<LayerSpec> stored;
    std::vector<LayerSpec> seeds;
    std::vector<std::string> beds;
    std::vector<std::string> plain;
    std::optional<BedLayout> layoutOf1;
  };
  const std::vector<Case> cases = {
      {"no seeds: the stored layers as they are, one without id too",
       {{.id = 1, .title = "a", .bedConfig = rows}, {.title = "loose", .withId = false}},
       {},
       {"a"},
       {"loose"},
       BedLayout::rows},
      {"with seeds a stored layer without id disappears and a new seed is appended",
       {{.id = 1, .title = "a", .bedConfig = rows}, {.title = "loose", .withId = false}},
       {{.id = 9, .title = "new"}},
       {"a"},
       {"new"},
       BedLayout::rows},
      {"a seed without configuration text keeps the stored configuration",
       {{.id = 1, .title = "old title", .bedConfig = rows}},
       {{.id = 1, .title = "seed title"}},
       {"seed title"},
       {},
       BedLayout::rows},
      {"a seed with its own configuration text wins",
       {{.id = 1, .title = "a", .bedConfig = rows}},
       {{.id = 1, .title = "a", .bedConfig = patch}},
       {"a"},
       {},
       BedLayout::patch},
      {"a seed without id is skipped", {{.id = 1, .title = "a", .bedConfig = rows}}, {{.title = "x", .withId = false}}, {"a"}, {}, BedLayout::rows},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BedPlannerBench bench;
    for (const auto& spec : c.stored) bench.store->cached.push_back(makeLayer(spec));
    bench.store->backend = bench.store->cached;
    std::optional<std::vector<GardenLayer>> seeds;
    if (!c.seeds.empty()) {
      seeds.emplace();
      for (const auto& spec : c.seeds) seeds->push_back(makeLayer(spec));
    }
    auto& cubit = bench.loaded(seeds);
    for (const auto& state : bench.published) {
      EXPECT_EQ(titlesOf(state.beds), c.beds);
      EXPECT_EQ(titlesOf(state.plainAreas), c.plain);
    }
    if (c.layoutOf1) {
      const auto bed = cubit.state().bed(1);
      ASSERT_TRUE(bed);
      EXPECT_EQ(bedConfigOfLayer(*bed)->layout, *c.layoutOf1);
    }
  }
}

TEST(BedPlannerLoading, PlantingsAreNamedByTheirPlantsOrTheirStoredNames) {
  BedPlannerBench bench;
  CapturedLog log;
  bench.store->catalog = {makeCrop(10, "Carrot", "Daucus carota", "Apiaceae")};
  bench.plants->offline = {{20, makeCrop(20, "Lovage", "Levisticum officinale", "Apiaceae")},
                           {21, makeCrop(21, "", "Nameless", "Apiaceae")}};
  bench.store->backendPlantings = std::vector<BedPlanting>{
      makePlanting("catalogue", 1, 2025, 1, 10, "stored"), makePlanting("local", 1, 2025, 1, 20),
      makePlanting("again", 1, 2025, 1, 20), makePlanting("unnamed plant", 1, 2025, 1, 21, "Stored name"),
      makePlanting("unknown", 1, 2025, 1, 30, "Parsnip"), makePlanting("nothing", 1, 2025, 1, 31),
      makePlanting("no plant", 1, 2025, 1, std::nullopt, "Bean")};
  auto& cubit = bench.loaded();
  const auto& plantings = *cubit.state().plantings;
  std::vector<std::string> names;
  for (const auto& p : plantings) names.push_back(cubit.nameOf(p));
  EXPECT_EQ(names, (std::vector<std::string>{"Carrot", "Lovage", "Lovage", "Stored name", "Parsnip", "?", "Bean"}));
  ASSERT_EQ(bench.plants->asked.size(), 1u) << "the cache held no planting with a missing plant";
  EXPECT_EQ(bench.plants->asked[0], (std::vector<std::int64_t>{20, 21, 30, 31})) << "each missing id once";
  EXPECT_EQ(cubit.plantOf(plantings[1])->id, 20);
  EXPECT_EQ(cubit.plantOf(plantings[4]), nullptr);
  EXPECT_EQ(cubit.plantOf(plantings[6]), nullptr);
  EXPECT_TRUE(log.matching("planting plants failed").empty());
}

TEST(BedPlannerLoading, AFailedPlantReadIsLoggedAndTheStoredNamesStand) {
  BedPlannerBench bench;
  CapturedLog log;
  bench.plants->throwOnRead = true;
  bench.store->backendPlantings =
      std::vector<BedPlanting>{makePlanting("a", 1, 2025, 1, 20, "Lovage"), makePlanting("b", 1, 2025, 1, 21)};
  auto& cubit = bench.loaded();
  EXPECT_EQ(cubit.nameOf(cubit.state().plantings->at(0)), "Lovage");
  EXPECT_EQ(cubit.nameOf(cubit.state().plantings->at(1)), "?");
  EXPECT_EQ(log.matching("Bed planner: loading 2 planting plants failed").size(), 1u);
}

TEST(BedPlannerLoading, AHolderClosedMidLoadPublishesNothing) {
  struct Case {
    const char* name;
    bool holdCache;
    std::size_t publishedBeforeClose;
  };
  for (const Case c : {Case{"closed before the cache was read", true, 0}, Case{"closed during the refresh", false, 1}}) {
    SCOPED_TRACE(c.name);
    BedPlannerBench bench;
    bench.store->cachedPlantingList = {makePlanting("cached", 1, 2025)};
    bench.store->backendPlantings = std::vector<BedPlanting>{makePlanting("fresh", 1, 2025)};
    bench.store->holdCachedPlantings = c.holdCache;
    bench.store->holdRefreshPlantings = true;
    auto& cubit = bench.make();
    bool finished = false;
    auto loading = [](Task<void> load, bool& flag) -> Task<void> {
      co_await std::move(load);
      flag = true;
    }(cubit.load(), finished);
    bench.time.flush();
    EXPECT_EQ(bench.published.size(), c.publishedBeforeClose);
    cubit.close();
    if (c.holdCache) bench.store->heldCachedPlantings();
    if (bench.store->heldRefreshPlantings) bench.store->heldRefreshPlantings();
    bench.run(std::move(loading));
    EXPECT_TRUE(finished) << "the load's task ends";
    EXPECT_EQ(bench.published.size(), c.publishedBeforeClose) << "nothing published after close";
  }
}

TEST(BedPlannerConfig, ASavedConfigurationMakesAPlainAreaABedAndARefusalChangesNothing) {
  BedPlannerBench bench;
  CapturedLog log;
  bench.store->cached = {makeLayer({.id = 4, .title = "meadow"})};
  bench.store->backend = bench.store->cached;
  auto& cubit = bench.loaded();
  ASSERT_EQ(cubit.state().plainAreas.size(), 1u);
  const GardenLayer meadow = cubit.state().plainAreas[0];

  bench.store->refuseConfig = content::Failure::permission("No permission to edit this layer");
  const std::size_t before = bench.published.size();
  BedConfig config = BedConfig::autoFor(BedKind::bed, 57.0);
  EXPECT_FALSE(bench.run(cubit.saveConfig(meadow, config)));
  EXPECT_EQ(bench.published.size(), before);
  EXPECT_EQ(log.matching("Bed config not saved: NotePermissionFailure").size(), 1u);

  bench.store->refuseConfig.reset();
  EXPECT_TRUE(bench.run(cubit.saveConfig(meadow, config)));
  EXPECT_TRUE(cubit.state().plainAreas.empty());
  ASSERT_TRUE(cubit.state().bed(4));
  EXPECT_EQ(bedConfigOfLayer(*cubit.state().bed(4)), config);
  EXPECT_EQ(bench.store->calls, (std::vector<std::string>{"config:4", "config:4"}));
}

TEST(BedPlannerConfig, RearrangingAPatchStoresTheArrangementAndShufflesOnlyAMixAgain) {
  struct Case {
    PatchArrangement present;
    PatchArrangement requested;
    std::int64_t storedSeed;
  };
  for (const Case c : {Case{PatchArrangement::mix, PatchArrangement::mix, 5},
                       Case{PatchArrangement::mix, PatchArrangement::cluster, 4},
                       Case{PatchArrangement::cluster, PatchArrangement::mix, 4}}) {
    BedPlannerBench bench;
    bench.store->cached = {makeLayer({.id = 1, .title = "patch", .bedConfig = bedConfigJson(BedLayout::patch, c.present, 4)})};
    bench.store->backend = bench.store->cached;
    auto& cubit = bench.loaded();
    EXPECT_TRUE(bench.run(cubit.rearrangePatch(1, c.requested)));
    ASSERT_EQ(bench.store->savedConfigs.size(), 1u);
    EXPECT_EQ(bench.store->savedConfigs[0].arrange, c.requested);
    EXPECT_EQ(bench.store->savedConfigs[0].mixSeed, c.storedSeed);
    EXPECT_EQ(bedConfigOfLayer(*cubit.state().bed(1))->mixSeed, c.storedSeed);
  }
  BedPlannerBench bench;
  auto& cubit = bench.loaded();
  EXPECT_FALSE(bench.run(cubit.rearrangePatch(99, PatchArrangement::mix))) << "no such bed";
  EXPECT_TRUE(bench.store->calls.empty());
}

}  // namespace
}  // namespace grv
