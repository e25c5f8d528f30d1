#include <gtest/gtest.h>

#include "app/3_domain/domain_log_support.h"
#include "app/3_domain/entities/dayplant.h"
#include "app/3_domain/entities/garden_enums.h"
#include "app/3_domain/entities/garden_plant_group.h"
#include "app/3_domain/entities/garden_share.h"
#include "app/3_domain/entities/gardenplant_event.h"
#include "app/3_domain/services/garden_plant_event_cache.h"

using namespace grv;
using grv::testing_support::CapturedDomainLog;

namespace {

TEST(GardenPlantGroup, ColourAndIconFollowTheType) {
  struct Case {
    std::optional<std::string> type;
    std::uint32_t color;
    GroupIcon icon;
  };
  const Case cases[] = {
      {"row", 0x80A5D6A7, GroupIcon::viewColumn},   {"guild", 0x8090CAF9, GroupIcon::peopleOutline},
      {"area", 0x80FFCC80, GroupIcon::cropSquare},  {"zone", 0x80CE93D8, GroupIcon::gridView},
      {"type", 0x8080CBC4, GroupIcon::category},    {"needs", 0x80EF9A9A, GroupIcon::helpingHand},
      {"other", 0x80E0E0E0, GroupIcon::folderOpen}, {"tree", 0x80E0E0E0, GroupIcon::folderOpen},
      {std::nullopt, 0x80E0E0E0, GroupIcon::folderOpen},
  };
  for (const auto& c : cases) {
    GardenPlantGroup g{1, "g", 2, c.type, std::nullopt};
    EXPECT_EQ(g.color(), c.color) << c.type.value_or("<none>");
    EXPECT_EQ(g.icon(), c.icon) << c.type.value_or("<none>");
  }
}

TEST(GardenPlantGroup, CopyWithReplacesOnlyTheIdAndEqualityCoversAllFields) {
  GardenPlantGroup offline{-3, "Guild", 5, "guild", "apple guild"};
  auto synced = offline.copyWith(44);
  EXPECT_EQ(synced, (GardenPlantGroup{44, "Guild", 5, "guild", "apple guild"}));
  EXPECT_NE(synced, offline);
  EXPECT_NE(offline, (GardenPlantGroup{-3, "Guild", 5, "guild", std::nullopt}));
  EXPECT_EQ(offline.toJson().dump(), R"({"id":-3,"name":"Guild","gardenid":5,"type":"guild","note":"apple guild"})");
}

TEST(GardenPlantEvent, EqualityTextAndKeyValueForm) {
  GardenPlantEvent a{1, 2, "water", DateTime::utc(2024, 3, 1, 10), std::nullopt};
  GardenPlantEvent b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  b.note = "more";
  EXPECT_NE(a, b);  // differing only in the note
  GardenPlantEvent local = a;
  local.eventDate = a.eventDate.toLocal();
  EXPECT_NE(a, local);  // same instant, other zone kind
  EXPECT_EQ(a.toString(),
            "GardenPlantEvent(id: 1, gardenplantId: 2, type: water, eventDate: 2024-03-01 10:00:00.000Z, note: null)");
  EXPECT_EQ(b.toJson().dump(),
            R"({"id":1,"gardenplantId":2,"type":"water","eventDate":"2024-03-01T10:00:00.000Z","note":"more"})");
}

TEST(GardenPlantEventCache, KeepsTheLastListPerGardenPlant) {
  CapturedDomainLog log;
  auto& cache = GardenPlantEventCache::instance();
  EXPECT_EQ(&cache, &GardenPlantEventCache::instance());
  GardenPlantEvent e1{1, 900001, "water", DateTime::utc(2024, 1, 1), std::nullopt};
  GardenPlantEvent e2{2, 900001, "prune", DateTime::utc(2024, 2, 1), std::nullopt};
  cache.setEvents(900001, {e1, e2});
  cache.setEvents(900001, {e2});
  EXPECT_EQ(cache.events(900001), std::vector<GardenPlantEvent>{e2});
  EXPECT_EQ(cache.events(900002), std::nullopt);
  EXPECT_TRUE(log.has("Cache events for GP=900001 (2)"));
  EXPECT_TRUE(log.has("Cache events for GP=900001 (1)"));
}

TEST(GardenEnums, NamesParsersAndFallbacks) {
  EXPECT_EQ(toString(GardenType::open), "GardenType.open");
  EXPECT_EQ(toCode(GardenType::private_), "private");
  EXPECT_EQ(gardenTypeLabelKey(GardenType::forestgarden), "tGARDEN_TYPE_FORESTGARDEN");
  EXPECT_EQ(toString(GardenAccessScope::adminAll), "GardenAccessScope.adminAll");
  for (std::size_t i = 0; i < std::size(kAllGardenTypes); ++i)
    EXPECT_EQ(gardenTypeFromString(toCode(kAllGardenTypes[i])), kAllGardenTypes[i]);
  EXPECT_EQ(gardenTypeFromString("forestgarden"), GardenType::forestgarden);
  EXPECT_EQ(gardenTypeFromString("Forestgarden"), GardenType::open);
  EXPECT_EQ(gardenTypeFromString(std::nullopt), GardenType::open);
  EXPECT_EQ(soilTypeFromString("T"), SoilType::T);
  EXPECT_EQ(soilTypeFromString("t"), SoilType::M);
  EXPECT_EQ(soilConditionsFromList(Json::parse(R"(["S", "X", "k", "D", 4])")),
            (std::vector<SoilConditions>{SoilConditions::S, SoilConditions::D}));
  EXPECT_EQ(ecosystemsFromList(Json::parse(R"([" forest ", "k", 3, "JUNGLE"])")),
            (std::vector<Ecosystem>{Ecosystem::F, Ecosystem::K}));
  EXPECT_TRUE(soilConditionsFromList(Json("S")).empty());
  EXPECT_TRUE(ecosystemsFromList(Json()).empty());
}

TEST(GardenShare, ReadsTheClaimAnswer) {
  auto share = GardenShare::fromClaim(
      "abc", Json::parse(R"({"name": "  Orchard ", "garden": {"name": "Orchard"}, "layers": [{"id": 1}, 3],
                            "plants": "none"})"));
  EXPECT_EQ(share.id, "abc");
  EXPECT_EQ(share.name, "Orchard");
  EXPECT_EQ(share.garden, Json::parse(R"({"name": "Orchard"})"));
  EXPECT_EQ(share.layers, std::vector<Json>{Json::parse(R"({"id": 1})")});
  EXPECT_TRUE(share.plants.empty());
  auto empty = GardenShare::fromClaim("x", Json());
  EXPECT_EQ(empty.name, "");
  EXPECT_EQ(empty.garden, Json::object());
}

}  // namespace

namespace {

TEST(DayPlant, EqualByIdStartDateAndPlantId) {
  Plant apple;
  apple.id = 5;
  apple.name_common = "Apple";
  Plant renamed = apple;
  renamed.name_common = "Malus";
  DayPlant a{1, DateTime::utc(2024, 5, 1), apple};
  DayPlant b{1, DateTime::utc(2024, 5, 1), renamed};
  EXPECT_EQ(a, b);
  Plant pear;
  pear.id = 6;
  b.plant = pear;
  EXPECT_NE(a, b);
  b = a;
  b.startDate = DateTime::utc(2024, 5, 2);
  EXPECT_NE(a, b);
}

}  // namespace
