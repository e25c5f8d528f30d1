#include <gtest/gtest.h>

#include "app/3_domain/entities/garden_layer.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/backend/garden_store_tables.h"
#include "app/utils/network_error_classifier.h"
#include "app/utils/postgres_rule_rejection.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

using namespace grv;
using grv::testing::run;

namespace {

struct GardenStore {
  FakeScheduler time;
  std::unique_ptr<EmbeddedBackend> b = EmbeddedBackend::inMemory(time);
  std::string alice, bob;

  GardenStore() {
    declareEmbeddedBackendTables(*b);
    bob = run(b->auth().signUp("bob@example.org", "secret-1")).user->id;
    alice = run(b->auth().signUp("alice@example.org", "secret-1")).user->id;  // signed in last
  }
  void as(const std::string& email) { run(b->auth().signInWithPassword(email, "secret-1")); }
  Json garden(Json row = {{"name", "Bed"}}) { return run(b->from("gardens").insert(std::move(row)).select().single()); }
  Json plant(const Json& gardenId, Json extra = Json::object()) {
    Json row = {{"garden_id", gardenId}, {"plant_id", 7}};
    for (const auto& [k, v] : extra.items()) row[k] = v;
    return run(b->from("gardenPlants").insert(std::move(row)).select().single());
  }
};

// The error a request fails with (nullopt when it succeeds).
std::optional<BackendException> failure(const std::function<void()>& request) {
  try {
    request();
  } catch (const BackendException& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace

TEST(GardenStoreTables, TakeTheRowsTheGardenStoreWritesAndFillTheDocumentedDefaults) {
  GardenStore s;
  Json bare = s.garden();
  EXPECT_EQ(bare["user_id"], s.alice);
  const Json expectedDefaults = {{"size", 1000},           {"0winter_start", 0},         {"1spring_start", 50},
                                 {"4summer_start", 140},    {"7autumn_start", 240},       {"country_code", "DE"},
                                 {"public_visibility", "private"}, {"show_owner", true},  {"is_public", false},
                                 {"is_contest_template", false},   {"contest_kept", false}, {"roadmap", Json::object()},
                                 {"tags", Json::array()},   {"unlocked_awards", Json::array()}, {"likes_count", 0},
                                 {"survival_run_id", nullptr}};
  for (const auto& [key, value] : expectedDefaults.items()) {
    SCOPED_TRACE(key);
    EXPECT_EQ(bare[key], value);
  }
  EXPECT_TRUE(bare["creation_date"].is_string());

  // the garden body of a garden write, every key
  const Json gardenRow = Json::parse(R"({
    "name": "Food forest", "garden_type": "forest", "hardiness_zone": 7, "soil_type": "L", "soil_fertility": 4,
    "soil_conditions": ["S", "K"], "landscape_type": ["F"], "is_active": true, "location": "Hill",
    "geo_data": {"paths": [[{"type": "Point", "coordinates": [8.5, 47.25]}]], "extraData": null},
    "site_data": {"slope": 3}, "size": 250, "creation_date": "2025-03-01T10:00:00.000Z", "ph_value": 6.5,
    "0winter_start": 1, "1spring_start": 60, "4summer_start": 150, "7autumn_start": 250, "is_public": true,
    "postal_code": "79098", "country_code": "AT", "public_description": "Open on Sundays", "cover_image_url": null,
    "tags": ["herbs"], "show_owner": false, "public_visibility": "public4_geodata", "unlocked_awards": ["first_bed"]})");
  Json stored = s.garden(gardenRow);
  for (const auto& [key, value] : gardenRow.items()) {
    if (key == "creation_date") continue;
    EXPECT_EQ(stored[key], value) << key;
  }
  EXPECT_EQ(stored["creation_date"], "2025-03-01T10:00:00.000000+00:00");

  // the garden-plant row of a garden-plant write, every key
  const Json plantRow = Json::parse(R"({
    "plant_id": 12, "nickname": "Cox Orange", "plantVariety": 3, "germyear": 2023, "diameter": 3.0,
    "created_at": "2025-03-01T10:00:00Z", "last_edit": null, "sublayer_possible": true, "is_planted": false,
    "hedge": true, "hedge_length": 4.5, "copies": 3, "layer": "B", "plant_status": "idea",
    "geo_data": {"type": "field"}, "trunk_diameter": 0.2, "height": 4.0, "harvest_price_per_kg": 2.5,
    "real_yield_kg": 10.0, "max_width": 5.0, "max_height": 6.0, "future_event": 1, "care_visits": 2,
    "harvest_visits": 1, "care_minutes": 30, "harvest_minutes": 45, "more_info": {"survival": {"gaps": 1}}})");
  Json plant = s.plant(stored["id"], plantRow);
  for (const auto& [key, value] : plantRow.items()) {
    if (key == "created_at") continue;
    EXPECT_EQ(plant[key], value) << key;
  }
  Json defaults = s.plant(stored["id"]);
  EXPECT_EQ(defaults["copies"], 1);
  EXPECT_EQ(defaults["is_planted"], true);
  EXPECT_EQ(defaults["plant_status"], "planted");
  EXPECT_TRUE(defaults["created_at"].is_string());

  Json link = run(s.b->from("groups_of_gardenplants").insert({{"gardenplantid", plant["id"]}, {"groupid", 4}}).select().single());
  EXPECT_EQ(link["orderindex"], 0);

  // a layer as the domain writes it goes in and reads back the same
  auto layer = GardenLayer::fromJson(Json::parse(R"({
    "garden_id": 0, "type": "beds", "title": "Bed 1", "subtitle": null,
    "geodata": "{\"type\":\"Polygon\",\"coordinates\":[[[8.5,47.2],[8.6,47.2],[8.5,47.3]]]}",
    "color": "#336699", "opacity": 0.5, "width": 2.0, "scale_x": 1.0, "scale_y": 1.0, "rotation": 15.0,
    "mask_color": "#ffffff", "mask_tolerance": 0.1, "brightness": 0.9, "display_order": 2, "layer_status": "desired",
    "vision_element": "pond", "linked_gardenplant_id": 5, "linked_group_id": 6, "is_obstacle": true,
    "path_frequency": 3, "terrain_mode": "raised", "height_m": 0.4, "level_offset_m": 0.1, "edge_style": "wood",
    "icon": "tree", "stroke_styles": "[{\"c\":\"#000000\",\"w\":3}]", "width_m": 1.2, "surface": "mulch",
    "bed_config": {"rows": 3}, "structure_config": {"roof": "green"}})"));
  ASSERT_TRUE(layer.has_value());
  Json written = layer->toJson();
  written["garden_id"] = stored["id"];
  Json back = run(s.b->from("garden_layers").insert(written).select().single());
  EXPECT_TRUE(back["created_at"].is_string());
  auto reread = GardenLayer::fromJson(back);
  ASSERT_TRUE(reread.has_value());
  Json again = reread->toJson();
  again.erase("id");
  EXPECT_EQ(again, written);
}

TEST(GardenStoreTables, RowsBelongToTheirUserAcrossAllFourTables) {
  GardenStore s;
  const Json gardenId = s.garden()["id"];
  const Json plantId = s.plant(gardenId, {{"nickname", "Tomato"}})["id"];
  run(s.b->from("groups_of_gardenplants").insert({{"gardenplantid", plantId}, {"groupid", 1}}).execute());
  run(s.b->from("garden_layers").insert({{"garden_id", gardenId}, {"type", "beds"}}).execute());

  s.as("bob@example.org");
  const Json bobsGarden = s.garden({{"name", "Bob's"}})["id"];
  const Json bobsPlant = s.plant(bobsGarden)["id"];
  EXPECT_EQ(run(s.b->from("gardens").select("id").execute()), Json::array({{{"id", bobsGarden}}}));
  EXPECT_EQ(run(s.b->from("gardenPlants").select("id").execute()), Json::array({{{"id", bobsPlant}}}));
  EXPECT_TRUE(run(s.b->from("gardenPlants").select().in("garden_id", {gardenId}).execute()).empty());
  EXPECT_TRUE(run(s.b->from("garden_layers").select().eq("garden_id", gardenId).execute()).empty());
  EXPECT_TRUE(run(s.b->from("groups_of_gardenplants").select().execute()).empty());

  // updates and deletes of someone else's rows match nothing
  EXPECT_TRUE(run(s.b->from("gardens").update({{"name", "mine"}}).eq("id", gardenId).eq("user_id", s.bob).select().execute()).empty());
  EXPECT_TRUE(run(s.b->from("gardens").update({{"unlocked_awards", {"x"}}}).eq("id", gardenId).select().execute()).empty());
  EXPECT_TRUE(run(s.b->from("gardenPlants").update({{"copies", 9}}).eq("id", plantId).select().execute()).empty());
  EXPECT_TRUE(run(s.b->from("gardenPlants").remove().eq("garden_id", gardenId).select().execute()).empty());
  EXPECT_TRUE(run(s.b->from("gardens").remove().eq("id", gardenId).select().execute()).empty());
  EXPECT_TRUE(run(s.b->from("garden_layers").remove().eq("garden_id", gardenId).select().execute()).empty());

  // writes that would put rows into someone else's garden are refused
  const std::vector<std::pair<const char*, std::function<void()>>> refused = {
      {"garden for another user", [&] { run(s.b->from("gardens").insert({{"name", "x"}, {"user_id", s.alice}}).execute()); }},
      {"garden handed over", [&] { run(s.b->from("gardens").update({{"user_id", s.alice}}).eq("id", bobsGarden).execute()); }},
      {"upsert over another's garden", [&] { run(s.b->from("gardens").upsert({{"id", gardenId}, {"name", "x"}}).execute()); }},
      {"plant into another's garden", [&] { s.plant(gardenId); }},
      {"plant moved into another's garden",
       [&] { run(s.b->from("gardenPlants").update({{"garden_id", gardenId}}).eq("id", bobsPlant).execute()); }},
      {"link of another's plant",
       [&] { run(s.b->from("groups_of_gardenplants").insert({{"gardenplantid", plantId}, {"groupid", 2}}).execute()); }},
      {"layer in another's garden",
       [&] { run(s.b->from("garden_layers").insert({{"garden_id", gardenId}, {"type", "beds"}}).execute()); }},
  };
  for (const auto& [name, request] : refused) {
    SCOPED_TRACE(name);
    auto e = failure(request);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->code(), "42501");
    EXPECT_NE(e->toString().find("code: 42501"), std::string::npos);
  }

  // a guest keeps its own gardens like any user
  run(s.b->auth().signInAnonymously());
  EXPECT_TRUE(run(s.b->from("gardens").select().execute()).empty());
  s.plant(s.garden({{"name", "Guest bed"}})["id"]);
  EXPECT_EQ(run(s.b->from("gardenPlants").select().execute()).size(), 1u);

  s.as("alice@example.org");
  EXPECT_EQ(run(s.b->from("gardens").select("name").single())["name"], "Bed");
  EXPECT_EQ(run(s.b->from("gardenPlants").select("nickname,copies").single()), Json({{"nickname", "Tomato"}, {"copies", 1}}));
  EXPECT_EQ(run(s.b->from("groups_of_gardenplants").select().execute()).size(), 1u);
  EXPECT_EQ(run(s.b->from("garden_layers").select().execute()).size(), 1u);
}

TEST(GardenStoreTables, ChecksAndRulesRefuseWithTheCodesCallersRead) {
  GardenStore s;
  const Json gardenId = s.garden()["id"];
  std::string nickname29;
  for (int i = 0; i < 29; ++i) nickname29 += "ä";  // characters, not bytes, count
  const Json plantId = s.plant(gardenId, {{"nickname", nickname29}})["id"];

  struct Case {
    const char* name;
    std::function<void()> request;
    std::string code;
    std::string inMessage;
  };
  const std::vector<Case> cases = {
      {"nickname of 30 characters", [&] { s.plant(gardenId, {{"nickname", nickname29 + "a"}}); }, "23514",
       "\"gardenPlants_nickname_check\""},
      {"nickname edited too long",
       [&] { run(s.b->from("gardenPlants").update({{"nickname", std::string(30, 'x')}}).eq("id", plantId).execute()); },
       "23514", "nickname"},
      {"unknown visibility", [&] { s.garden({{"name", "x"}, {"public_visibility", "friends"}}); }, "23514",
       "gardens_public_visibility_check"},
      {"garden without name", [&] { s.garden({{"size", 5}}); }, "23502", "name"},
      {"plant without plant", [&] { run(s.b->from("gardenPlants").insert({{"garden_id", gardenId}}).execute()); }, "23502",
       "plant_id"},
      {"plant of a missing garden", [&] { s.plant(999); }, "42501", "row-level security"},
      {"same group twice",
       [&] {
         run(s.b->from("groups_of_gardenplants").insert({{"gardenplantid", plantId}, {"groupid", 1}}).execute());
         run(s.b->from("groups_of_gardenplants").insert({{"gardenplantid", plantId}, {"groupid", 1}}).execute());
       },
       "23505", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = failure(c.request);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->code(), c.code);
    EXPECT_NE(e->message().find(c.inMessage), std::string::npos) << e->message();
  }
  EXPECT_EQ(run(s.b->from("gardenPlants").select("nickname").eq("id", plantId).single())["nickname"], nickname29);
}

TEST(GardenStoreTables, AFullSurvivalGardenRefusesMorePlantsForGood) {
  GardenStore s;
  const Json survival = s.garden({{"name", "Run 3"}, {"survival_run_id", "run-3"}, {"survival_plant_cap", 4}})["id"];
  const Json first = s.plant(survival, {{"copies", 3}})["id"];
  s.plant(survival);  // 4 of 4

  auto e = failure([&] { s.plant(survival); });
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->code(), "P0001");
  EXPECT_TRUE(e->message().starts_with(kSurvivalGardenFull)) << e->message();
  EXPECT_TRUE(isPermanentRuleRejection(*e->code(), e->message()));
  EXPECT_FALSE(isTemporaryBackendFailure(e->toString()));
  e = failure([&] { run(s.b->from("gardenPlants").update({{"copies", 4}}).eq("id", first).execute()); });
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->code(), "P0001");
  EXPECT_EQ(run(s.b->from("gardenPlants").select("copies").eq("id", first).single())["copies"], 3);

  // an edit that keeps the count passes; an ordinary garden has no cap
  run(s.b->from("gardenPlants").update({{"nickname", "Bean"}, {"copies", 3}}).eq("id", first).execute());
  const Json ordinary = s.garden({{"name", "Home"}, {"survival_plant_cap", 1}})["id"];
  s.plant(ordinary, {{"copies", 5}});
  s.plant(ordinary);
}

TEST(GardenStoreTables, MergeGardenRoadmapMergesThePatchIntoTheStoredFlags) {
  GardenStore s;
  const Json gardenId = s.garden({{"name", "Bed"}, {"roadmap", {{"a", false}, {"b", true}}}})["id"];

  auto channel = s.b->channel("safe:gardens:" + s.alice + ":1");
  std::vector<Json> updates;
  channel->onPostgresChanges({ChangeEvent::update, "public", "gardens"},
                             [&](const PostgresChange& c) { updates.push_back(c.newRecord["roadmap"]); });
  channel->subscribe();
  s.time.flush();

  Json merged = run(s.b->rpc("merge_garden_roadmap", {{"p_garden_id", gardenId}, {"p_patch", {{"a", true}, {"c", true}}}}));
  const Json expected = {{"a", true}, {"b", true}, {"c", true}};
  EXPECT_EQ(merged, expected);
  EXPECT_EQ(run(s.b->from("gardens").select("roadmap").eq("id", gardenId).single())["roadmap"], expected);
  s.time.flush();
  EXPECT_EQ(updates, std::vector<Json>{expected});

  struct Case {
    const char* name;
    Json params;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"missing garden", {{"p_garden_id", 999}, {"p_patch", {{"x", true}}}}, "42501"},
      {"patch not an object", {{"p_garden_id", gardenId}, {"p_patch", "x"}}, "22023"},
      {"no patch", {{"p_garden_id", gardenId}}, "PGRST202"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = failure([&] { run(s.b->rpc("merge_garden_roadmap", c.params)); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->code(), c.code);
  }
  s.as("bob@example.org");
  auto e = failure([&] { run(s.b->rpc("merge_garden_roadmap", {{"p_garden_id", gardenId}, {"p_patch", {{"b", false}}}})); });
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->code(), "42501");
  s.as("alice@example.org");
  EXPECT_EQ(run(s.b->from("gardens").select("roadmap").eq("id", gardenId).single())["roadmap"], expected);
}

TEST(GardenStoreTables, TableChannelsHearTheirUsersChangesUntilTheSessionEnds) {
  GardenStore s;
  const Json gardenId = s.garden()["id"];

  // one channel per table stream: every event of one table on schema "public", no row filter
  std::map<std::string, std::vector<std::string>> heard;
  std::map<std::string, std::vector<std::string>> statuses;
  std::map<std::string, std::shared_ptr<RealtimeChannel>> channels;
  for (const char* table : {"gardens", "gardenPlants", "groups_of_gardenplants", "garden_layers"}) {
    auto ch = s.b->channel(std::string("safe:") + table + ":" + s.alice + ":42");
    ch->onPostgresChanges({ChangeEvent::all, "public", table}, [&heard, table](const PostgresChange& c) {
      const Json& row = c.eventType == "DELETE" ? c.oldRecord : c.newRecord;
      heard[table].push_back(c.eventType + " " + row["id"].dump());
    });
    ch->subscribe([&statuses, table](ChannelStatus st, const std::optional<BackendException>& e) {
      statuses[table].push_back(std::string(channelStatusName(st)) + (e ? " " + e->message() : ""));
    });
    channels[table] = ch;
  }
  s.time.flush();
  EXPECT_EQ(statuses["gardenPlants"], std::vector<std::string>{"SUBSCRIBED"});

  const Json plantId = s.plant(gardenId)["id"];
  run(s.b->from("gardenPlants").update({{"copies", 2}}).eq("id", plantId).execute());
  const Json linkId = run(s.b->from("groups_of_gardenplants").insert({{"gardenplantid", plantId}, {"groupid", 3}}).select("id").single())["id"];
  const Json layerId = run(s.b->from("garden_layers").insert({{"garden_id", gardenId}, {"type", "paths"}}).select("id").single())["id"];
  run(s.b->from("gardenPlants").remove().eq("id", plantId).execute());
  run(s.b->from("gardens").update({{"name", "Renamed"}}).eq("id", gardenId).execute());
  s.time.flush();
  const std::string p = plantId.dump();
  EXPECT_EQ(heard["gardenPlants"], (std::vector<std::string>{"INSERT " + p, "UPDATE " + p, "DELETE " + p}));
  EXPECT_EQ(heard["groups_of_gardenplants"], std::vector<std::string>{"INSERT " + linkId.dump()});
  EXPECT_EQ(heard["garden_layers"], std::vector<std::string>{"INSERT " + layerId.dump()});
  EXPECT_EQ(heard["gardens"], std::vector<std::string>{"UPDATE " + gardenId.dump()});

  // another user's changes stay with that user
  heard.clear();
  s.as("bob@example.org");
  s.plant(s.garden({{"name", "Bob's"}})["id"]);
  s.time.flush();
  EXPECT_TRUE(heard.empty());

  // a refreshed token of the same user keeps the channel; a sign-out leaves it at once
  s.as("alice@example.org");
  s.time.advance(std::chrono::hours(3));  // the session refreshes itself on the way
  s.plant(gardenId);
  s.time.flush();
  EXPECT_EQ(heard["gardenPlants"].size(), 1u);
  run(s.b->auth().signOut());
  EXPECT_EQ(statuses["gardenPlants"], (std::vector<std::string>{"SUBSCRIBED", "CLOSED"}));
  s.as("bob@example.org");
  s.plant(s.garden({{"name", "Bob's 2"}})["id"]);
  s.time.flush();
  EXPECT_EQ(heard["gardenPlants"].size(), 1u);
  EXPECT_EQ(statuses["gardenPlants"].size(), 2u);

  run(s.b->removeChannel(channels["gardens"]));
  EXPECT_EQ(statuses["gardens"].back(), "CLOSED");
}
