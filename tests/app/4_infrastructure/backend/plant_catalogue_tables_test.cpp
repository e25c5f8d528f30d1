#include <gtest/gtest.h>

#include <set>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/backend/plant_catalogue_tables.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

using namespace grv;
using grv::testing::run;

namespace {

CallContext catalogueTestSystem() {
  CallContext c;
  c.service = true;
  return c;
}

// The embedded backend with the catalogue, a plant editor (an admin) and two users (Ann signed in
// last).
struct Catalogue {
  FakeScheduler time;
  std::unique_ptr<EmbeddedBackend> b = EmbeddedBackend::inMemory(time);
  std::string editor, ben, ann;

  Catalogue() {
    declareEmbeddedBackendTables(*b);
    editor = user("editor@example.org", "Eddi", 3, true);
    ben = user("ben@example.org", "Ben", 2);
    ann = user("ann@example.org", "Ann", 2);
    plant(1, "Malus domestica", "Apple");
    plant(2, "Pyrus communis", "Pear");
  }
  std::string user(const std::string& email, const std::string& nick, int rank, bool canEdit = false) {
    const std::string id = run(b->auth().signUp(email, "secret-1")).user->id;
    Json values = {{"nickname", nick}, {"rank_index", rank}};
    if (canEdit) values["role"] = "admin";
    write("users", QuerySpec::Action::update, std::move(values), {Filter::where("id", FilterOp::eq, id)});
    return id;
  }
  void as(const std::string& email) { run(b->auth().signInWithPassword(email, "secret-1")); }
  void asGuest() { run(b->auth().signInAnonymously()); }
  void signedOut() { run(b->auth().signOut()); }
  Json write(const std::string& table, QuerySpec::Action action, Json values, std::vector<Filter> filters = {}) {
    QuerySpec q;
    q.table = table;
    q.action = action;
    q.values = std::move(values);
    q.filters = std::move(filters);
    q.returning = true;
    return b->query(catalogueTestSystem(), q).data;
  }
  void plant(int id, const std::string& latin, const std::string& common) {
    write("plants", QuerySpec::Action::insert, {{"id", id}, {"name_latin", latin}, {"name_common", common}});
  }
  Json row(const std::string& table, const std::string& key, const Json& value) {
    QuerySpec q;
    q.table = table;
    q.filters = {Filter::where(key, FilterOp::eq, value)};
    q.shape = QuerySpec::Shape::maybeSingle;
    return b->query(catalogueTestSystem(), q).data;
  }
  Json rpc(const std::string& name, Json params) { return run(b->rpc(name, std::move(params))); }
};

// "code: message" of the failure of a call, "ok" when it succeeds.
std::string catalogueOutcome(const std::function<void()>& call) {
  try {
    call();
  } catch (const BackendException& e) {
    return e.code().value_or("") + ": " + e.message();
  }
  return "ok";
}
std::string catalogueCode(const std::function<void()>& call) {
  const std::string out = catalogueOutcome(call);
  return out.substr(0, out.find(':'));
}

}  // namespace

TEST(PlantCatalogueTables, OnlyPlantEditorsChangeTheCatalogueAndEveryChangeIsStampedAndDeletionsLogged) {
  Catalogue c;
  const std::vector<std::pair<std::string, std::function<void()>>> writes = {
      {"insert", [&] { run(c.b->from("plants").insert({{"name_latin", "Ficus carica"}, {"name_common", "Fig"}}).execute()); }},
      {"update", [&] { run(c.b->from("plants").update({{"height", 9}}).eq("id", 1).execute()); }},
      {"delete", [&] { run(c.b->from("plants").remove().eq("id", 2).execute()); }},
  };
  for (const auto& [name, write] : writes) EXPECT_EQ(catalogueCode(write), "42501") << "a user's " << name;
  c.asGuest();
  for (const auto& [name, write] : writes) EXPECT_EQ(catalogueCode(write), "42501") << "a guest's " << name;
  EXPECT_TRUE(c.row("plants", "id", 1)["height"].is_null());
  EXPECT_FALSE(c.row("plants", "id", 2).is_null());

  c.as("editor@example.org");
  const std::string start = c.b->nowText();
  c.time.advance(std::chrono::minutes(5));
  run(c.b->from("plants").update({{"height", 7}, {"date", "2020-01-01T00:00:00Z"}}).eq("id", 1).execute());
  const std::string edited = c.b->nowText();
  EXPECT_EQ(c.row("plants", "id", 1)["date"], edited) << "the server's time, not the client's";
  EXPECT_EQ(c.row("tables_last_modified", "table_name", "plants")["last_modified"], edited);

  c.time.advance(std::chrono::minutes(5));
  run(c.b->from("plants").remove().eq("id", 2).execute());
  EXPECT_EQ(c.row("tables_last_modified", "table_name", "plants")["last_modified"], c.b->nowText());
  EXPECT_EQ(c.rpc("get_deleted_plant_ids", {{"since", start}}), Json::parse(R"([{"plant_id": 2}])"));
  EXPECT_EQ(c.rpc("get_deleted_plant_ids", {{"since", c.b->nowText()}}), Json::array());
  // the log and the stamp are the system's: nobody writes them directly
  EXPECT_EQ(catalogueCode([&] { run(c.b->from("deleted_plants").insert({{"plant_id", 1}}).execute()); }), "42501");
  EXPECT_EQ(catalogueCode([&] { run(c.b->from("tables_last_modified").update({{"last_modified", start}}).eq("table_name", "plants").execute()); }),
            "42501");
}

TEST(PlantCatalogueTables, AnUpsertOnTheIdWithALatinNameHeldByAnotherPlantIsRefusedNotMerged) {
  Catalogue c;
  c.as("editor@example.org");
  const std::string refused = catalogueOutcome([&] {
    run(c.b->from("plants").upsert({{"id", 2}, {"name_latin", "Malus domestica"}, {"name_common", "Pear"}}, "id").execute());
  });
  EXPECT_EQ(refused.substr(0, 6), "23505:");
  EXPECT_NE(refused.find("plants_name_latin_key"), std::string::npos) << refused;
  EXPECT_EQ(catalogueCode([&] {
              run(c.b->from("plants").insert({{"name_latin", "Malus domestica"}, {"name_common", "Crab"}}).execute());
            }),
            "23505");
  EXPECT_EQ(c.row("plants", "id", 1)["name_common"], "Apple");
  EXPECT_EQ(c.row("plants", "id", 2)["name_latin"], "Pyrus communis");
  // the plant's own Latin name, and a new one, are fine
  run(c.b->from("plants").upsert({{"id", 1}, {"name_latin", "Malus domestica"}, {"name_common", "Apple tree"}}, "id").execute());
  run(c.b->from("plants").upsert({{"id", 2}, {"name_latin", "Pyrus pyraster"}, {"name_common", "Wild pear"}}, "id").execute());
  EXPECT_EQ(c.row("plants", "id", 1)["name_common"], "Apple tree");
  EXPECT_EQ(c.row("plants", "id", 2)["name_latin"], "Pyrus pyraster");
}

TEST(PlantCatalogueTables, TheCatalogueProceduresAnswerSignedInCallersAndGuestsInEveryLanguage) {
  Catalogue c;
  const std::vector<std::pair<std::string, Json>> calls = {
      {"get_plants_localized", {{"lang_code", "fr"}}},
      {"get_plants_localized_by_ids", {{"lang_code", "fr"}, {"plant_ids", {1}}}},
      {"get_plant_localized", {{"lang_code", "fr"}, {"plant_id", 1}}},
      {"get_deleted_plant_ids", {{"since", "2020-01-01T00:00:00Z"}}},
  };
  c.signedOut();
  for (const auto& [name, params] : calls) EXPECT_EQ(catalogueCode([&] { c.rpc(name, params); }), "42501") << name;
  c.asGuest();
  for (const auto& [name, params] : calls) EXPECT_EQ(catalogueOutcome([&] { c.rpc(name, params); }), "ok") << name;
  EXPECT_EQ(catalogueCode([&] { c.rpc("get_plants_localized", Json::object()); }), "PGRST202");
  EXPECT_EQ(catalogueCode([&] { c.rpc("get_plant_localized", {{"lang_code", "en"}}); }), "PGRST202");

  const Json pear = c.rpc("get_plant_localized", {{"lang_code", "ja"}, {"plant_name_latin", "Pyrus communis"}});
  ASSERT_EQ(pear.size(), 1u);
  EXPECT_EQ(pear[0]["localized_name_common"], "Pear") << "English texts for every language";
  EXPECT_EQ(c.rpc("get_plant_localized", {{"lang_code", "en"}, {"plant_slug", "malus_domestica"}})[0]["id"], 1);
  EXPECT_EQ(c.rpc("get_plant_localized", {{"lang_code", "en"}, {"plant_slug", "ficus"}}), Json::array());

  // "since" is compared in UTC, whatever zone it is written in
  const DateTime changed = DateTime::parse(c.row("plants", "id", 2)["date"].get<std::string>())->toUtc();
  auto sinceIn = [&](int offsetMinutes) {
    const DateTime at = DateTime::fromMicrosecondsSinceEpoch(changed.microsecondsSinceEpoch() +
                                                             std::int64_t{offsetMinutes} * 60'000'000, true);
    char zone[32];
    std::snprintf(zone, sizeof zone, "%04d-%02d-%02dT%02d:%02d:%02d+02:00", at.year(), at.month(), at.day(),
                  (at.hour() + 2) % 24, at.minute(), at.second());
    return std::string(zone);
  };
  if (changed.hour() < 21) {  // the +02:00 text stays on the same day
    EXPECT_EQ(c.rpc("get_plants_localized", {{"lang_code", "en"}, {"since", sinceIn(-1)}}).size(), 2u);
    EXPECT_EQ(c.rpc("get_plants_localized", {{"lang_code", "en"}, {"since", sinceIn(1)}}).size(), 0u);
  }
  EXPECT_EQ(catalogueCode([&] { c.rpc("get_plants_localized", {{"lang_code", "en"}, {"since", "yesterday"}}); }), "22007");
}

TEST(PlantCatalogueTables, FavouritesBelongToTheirOwner) {
  Catalogue c;
  run(c.b->from("favorites").upsert({{"user_id", c.ann}, {"timestamp", "2026-03-01 10:00:00.000Z"}, {"favorite_plants", {2, 1}}},
                                    "user_id")
          .execute());
  EXPECT_EQ(run(c.b->from("favorites").select("favorite_plants").eq("user_id", c.ann).single())["favorite_plants"],
            Json::parse("[2, 1]"));
  EXPECT_EQ(catalogueCode([&] {
              run(c.b->from("favorites").upsert({{"user_id", c.ann}, {"favorite_plants", {"one"}}}, "user_id").execute());
            }),
            "23514");
  c.as("ben@example.org");
  EXPECT_EQ(run(c.b->from("favorites").select("*").execute()), Json::array());
  EXPECT_EQ(catalogueCode([&] {
              run(c.b->from("favorites").upsert({{"user_id", c.ann}, {"favorite_plants", Json::array()}}, "user_id").execute());
            }),
            "42501");
  EXPECT_EQ(c.row("favorites", "user_id", c.ann)["favorite_plants"], Json::parse("[2, 1]"));
}

TEST(PlantCatalogueTables, RatingsAreOnePerUserAndPlantAndKeepThePlantsAveragesInTenths) {
  Catalogue c;
  auto averages = [&] {
    const Json p = c.row("plants", "id", 1);
    return Json::array({p["edibility_rating_user"], p["medicine_rating_user"], p["otheruse_rating_user"]});
  };
  const Json annsRating = run(c.b->from("plant_ratings")
                                   .insert({{"plant_id", 1}, {"edibility_rating", 5}, {"medicinal_rating", 3}})
                                   .select()
                                   .single());
  c.as("ben@example.org");
  run(c.b->from("plant_ratings").insert({{"plant_id", 1}, {"edibility_rating", 4}}).execute());
  EXPECT_EQ(averages(), Json::parse("[45.0, 30.0, null]"));
  EXPECT_EQ(catalogueCode([&] { run(c.b->from("plant_ratings").insert({{"plant_id", 1}, {"edibility_rating", 9}}).execute()); }),
            "23505");
  for (double out : {0.0, 10.0, 9.5})
    EXPECT_EQ(catalogueCode([&] { run(c.b->from("plant_ratings").insert({{"plant_id", 2}, {"other_use_rating", out}}).execute()); }),
              "23514")
        << out;
  // another user's rating stays
  run(c.b->from("plant_ratings").remove().eq("rating_id", annsRating["rating_id"]).execute());
  EXPECT_EQ(averages(), Json::parse("[45.0, 30.0, null]"));
  run(c.b->from("plant_ratings").update({{"edibility_rating", 7}}).eq("user_id", c.ben).execute());
  EXPECT_EQ(averages(), Json::parse("[60.0, 30.0, null]"));
  c.as("ann@example.org");
  run(c.b->from("plant_ratings").remove().eq("rating_id", annsRating["rating_id"]).execute());
  EXPECT_EQ(averages(), Json::parse("[70.0, null, null]"));

  // a review is a comment on its rating row; comments without one are left out of the join
  c.as("ben@example.org");
  const Json bens = run(c.b->from("plant_ratings").select("rating_id").eq("user_id", c.ben).single());
  run(c.b->from("comments").insert({{"content", "Crisp and sweet"}, {"object_type", "plant"}, {"object_id", "1"},
                                    {"plant_id", 1}, {"rating_id", bens["rating_id"]}}).execute());
  run(c.b->from("comments").insert({{"content", "no rating"}, {"object_type", "plant"}, {"object_id", "1"}, {"plant_id", 1}}).execute());
  c.signedOut();
  const Json reviews = run(c.b->from("comments")
                               .select("*, plant_ratings!inner(*)")
                               .eq("object_type", "plant")
                               .eq("plant_ratings.plant_id", 1)
                               .execute());
  ASSERT_EQ(reviews.size(), 1u);
  EXPECT_EQ(reviews[0]["plant_ratings"]["edibility_rating"], 7.0);
  EXPECT_EQ(catalogueCode([&] {
              c.as("ben@example.org");
              run(c.b->from("comments").insert({{"content", std::string(2001, 'x')}, {"object_type", "plant"}}).execute());
            }),
            "23514");
}

TEST(PlantReportProcedures, ReportsAreReviewedByReviewersWithTheErrorWordsOfEachRefusal) {
  Catalogue c;
  const Json change = {{"height", {{"old", nullptr}, {"new", 6}}}, {"family", {{"old", nullptr}, {"new", "Rosaceae"}}}};
  auto submit = [&](const Json& changes, const Json& comment = nullptr) {
    return c.rpc("plant_report_submit", {{"p_plant_id", 1}, {"p_category", "basics"}, {"p_changes", changes},
                                         {"p_comment", comment}, {"p_language", "en"}});
  };
  auto refusal = [&](const std::function<void()>& call) {
    const std::string out = catalogueOutcome(call);
    return out.substr(0, out.find(':', out.find(':') + 1));  // "code: MARKER"
  };
  EXPECT_EQ(refusal([&] { submit(Json::object(), " "); }), "P0001: EMPTY_REPORT");
  const Json sent = submit(change, "the tree is smaller");
  EXPECT_EQ(sent["status"], "open");
  EXPECT_EQ(refusal([&] { c.rpc("plant_reports_list", {{"p_status", "open"}, {"p_limit", 200}}); }), "42501: NOT_ALLOWED");
  EXPECT_EQ(c.rpc("can_review_plant_reports", Json::object()), false);
  EXPECT_EQ(c.rpc("plant_reports_open_count", Json::object()), 0);
  for (int i = 1; i < 10; ++i) submit(Json::object(), "note " + std::to_string(i));
  EXPECT_EQ(refusal([&] { submit(change); }), "P0001: RATE_LIMIT");
  c.time.advance(std::chrono::minutes(61));
  EXPECT_EQ(submit(change)["status"], "open");
  c.asGuest();
  EXPECT_EQ(refusal([&] { submit(change); }), "42501: NOT_ALLOWED");

  c.as("editor@example.org");
  EXPECT_EQ(c.rpc("plant_reports_open_count", Json::object()), 11);
  const Json open = c.rpc("plant_reports_list", {{"p_status", "all"}, {"p_limit", 200}});
  ASSERT_EQ(open.size(), 11u);
  const Json first = *std::find_if(open.begin(), open.end(), [&](const Json& r) { return r["id"] == sent["id"]; });
  EXPECT_EQ(first["reporter_nick"], "Ann");
  EXPECT_EQ(first["name_latin"], "Malus domestica");
  EXPECT_EQ(c.rpc("plant_report_review", {{"p_report_id", sent["id"]}, {"p_approve", true}, {"p_fields", {"height", "id"}},
                                           {"p_note", nullptr}}),
            Json::parse(R"(["height"])"));
  EXPECT_EQ(c.row("plants", "id", 1)["height"], 6.0);
  EXPECT_TRUE(c.row("plants", "id", 1)["family"].is_null()) << "only the chosen field";
  EXPECT_EQ(refusal([&] {
              c.rpc("plant_report_review", {{"p_report_id", sent["id"]}, {"p_approve", false}, {"p_fields", Json::array()},
                                            {"p_note", "twice"}});
            }),
            "P0001: ALREADY_REVIEWED");
  // an editor's own report is applied at once
  EXPECT_EQ(submit({{"family", {{"old", nullptr}, {"new", "Rosaceae"}}}})["status"], "approved");
  EXPECT_EQ(c.row("plants", "id", 1)["family"], "Rosaceae");

  // reviewers by rank and one by one
  c.rpc("plant_report_set_min_rank", {{"p_rank", 2}});
  EXPECT_EQ(c.rpc("plant_report_settings", Json::object()), Json::parse(R"({"min_rank": 2, "users_at_or_above": 3})"));
  c.as("ben@example.org");
  EXPECT_EQ(c.rpc("can_review_plant_reports", Json::object()), true);
  EXPECT_EQ(refusal([&] { c.rpc("plant_report_set_min_rank", {{"p_rank", 17}}); }), "42501: NOT_ALLOWED");
  c.as("editor@example.org");
  c.rpc("plant_report_set_min_rank", {{"p_rank", 17}});
  c.rpc("plant_report_reviewer_set", {{"p_user_id", c.ben}, {"p_allowed", true}});
  EXPECT_EQ(c.rpc("plant_report_reviewers_list", Json::object()),
            Json::parse(R"([{"user_id": ")" + c.ben + R"(", "nickname": "Ben", "rank_index": 2}])"));
  EXPECT_EQ(c.rpc("admin_search_users_by_nick", {{"p_prefix", "a"}})[0]["nickname"], "Ann");
  c.as("ben@example.org");
  EXPECT_EQ(c.rpc("can_review_plant_reports", Json::object()), true);
  c.as("ann@example.org");
  EXPECT_EQ(c.rpc("can_review_plant_reports", Json::object()), false);
}

TEST(PlantCatalogueTables, OffersStatisticsAndVarietiesReadThroughTheirViews) {
  Catalogue c;
  const Json shop = c.write("shops", QuerySpec::Action::insert, {{"name", "Green Roots"}, {"slug", "green-roots"}, {"garden_id", 9}});
  const Json closed = c.write("shops", QuerySpec::Action::insert, {{"name", "Closed"}, {"active", false}});
  c.write("shop_products", QuerySpec::Action::insert,
          {{"shop_id", shop[0]["id"]}, {"title", "Apple 'Topaz'"}, {"price_min", 24.5}, {"plant_id", 1}});
  c.write("shop_products", QuerySpec::Action::insert, {{"shop_id", closed[0]["id"]}, {"title", "Apple"}, {"plant_id", 1}});
  const Json offers = run(c.b->from("shop_products_public").select("*").eq("plant_id", 1).execute());
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0]["shop_name"], "Green Roots");
  EXPECT_EQ(offers[0]["shop_garden_id"], 9);
  EXPECT_EQ(offers[0]["available"], true);
  EXPECT_EQ(catalogueCode([&] { run(c.b->from("shop_products").select("*").execute()); }), "ok");
  EXPECT_EQ(run(c.b->from("shop_products").select("*").execute()), Json::array()) << "the offers table is the system's";

  // two gardens of Ann hold apples, one of Ben; Ben rated it
  const Json g1 = run(c.b->from("gardens").insert({{"name", "Home"}}).select("id").single());
  const Json g2 = run(c.b->from("gardens").insert({{"name", "Allotment"}}).select("id").single());
  run(c.b->from("gardenPlants").insert({{"garden_id", g1["id"]}, {"plant_id", 1}, {"copies", 3}}).execute());
  run(c.b->from("gardenPlants").insert({{"garden_id", g2["id"]}, {"plant_id", 1}}).execute());
  c.as("ben@example.org");
  const Json g3 = run(c.b->from("gardens").insert({{"name", "Ben's"}}).select("id").single());
  run(c.b->from("gardenPlants").insert({{"garden_id", g3["id"]}, {"plant_id", 2}}).execute());
  run(c.b->from("plant_ratings").insert({{"plant_id", 1}, {"edibility_rating", 8}}).execute());
  const Json stats = run(c.b->from("plant_analytics_view").select("*").eq("plant_id", 1).single());
  EXPECT_EQ(stats, Json::parse(R"({"plant_id": 1, "in_gardens": 4, "in_unique_gardens": 2, "by_users": 1,
      "plant_events": 0, "plant_ratings": 1, "rank_in_gardens": 1, "rank_in_unique_gardens": 1, "rank_by_users": 1,
      "rank_in_events": 1, "nicknames": []})"));

  // a variety takes the species' values where it has none; only its creator changes it
  c.write("plants", QuerySpec::Action::update, {{"height", 6}, {"climatezone", "MW"}}, {Filter::where("id", FilterOp::eq, 1)});
  const Json topaz = run(c.b->from("plantVarieties")
                             .insert({{"plant_id", 1}, {"name", "Topaz"}, {"slug", "topaz"}, {"height", 4},
                                      {"synonyms", {"Topas"}}, {"created_by", c.ben}})
                             .select("id")
                             .single());
  const Json resolved = run(c.b->from("plant_varieties_resolved").select("name, height, climatezone, species_name_latin")
                                .eq("id", topaz["id"])
                                .single());
  EXPECT_EQ(resolved, Json::parse(R"({"name": "Topaz", "height": 4.0, "climatezone": "MW",
                                      "species_name_latin": "Malus domestica"})"));
  c.as("ann@example.org");
  EXPECT_EQ(run(c.b->from("plantVarieties").update({{"name", "Mine"}}).eq("id", topaz["id"]).select("id").execute()),
            Json::array());
  EXPECT_EQ(catalogueCode([&] { run(c.b->from("plant_varieties_resolved").update({{"name", "Mine"}}).eq("id", topaz["id"]).execute()); }),
            "55000");
}

TEST(PlantCatalogueTables, TranslationGapsAreForPlantEditors) {
  Catalogue c;
  c.write("plant_translations", QuerySpec::Action::insert, {{"plant_id", 1}, {"lang", "fr"}, {"updated_at", "2020-01-01T00:00:00Z"}});
  c.write("plant_translations", QuerySpec::Action::insert, {{"plant_id", 2}, {"lang", "de"}});
  EXPECT_EQ(catalogueCode([&] { c.rpc("plant_translation_gaps", {{"p_ids", {1, 2}}}); }), "42501");
  c.as("editor@example.org");
  EXPECT_EQ(c.rpc("plant_translation_gaps", {{"p_ids", {1, 2}}}), Json::parse(R"([
      {"plant_id": 1, "present_languages": ["en", "fr"], "missing_languages": ["de"], "stale_languages": ["fr"]},
      {"plant_id": 2, "present_languages": ["de", "en"], "missing_languages": ["fr"], "stale_languages": []}])"));
}

TEST(PlantCatalogueTables, OutsideServicesAreUnavailableUntilAnswersAreRecordedAndIdentificationRunsForTheCaller) {
  Catalogue c;
  for (const char* function : {"translate-content", "plant-translate", "ai-plant-search", "plant-question",
                               "plantnet-identifier-with-ai-enrich", "plant-resolver"}) {
    const HttpResponse answer = run(c.b->postAuthorized(std::string("/functions/v1/") + function, "{}"));
    EXPECT_EQ(answer.status, 503) << function;
    EXPECT_EQ(parseJson(answer.body.toStdString()).value_or(Json()), Json::parse(R"({"error": "unavailable"})")) << function;
  }
  Json seen;
  recordPlantServiceAnswer(*c.b, "plantnet-identifier-with-ai-enrich", [&](EmbeddedBackend&, const CallContext&, const Json& body) {
    seen = body;
    FunctionResponse r;
    r.data = {{"error", "no_match"}};
    return r;
  });
  const FunctionResponse answer =
      run(c.b->invoke("plantnet-identifier-with-ai-enrich", {{"user_id", c.ben}, {"images", Json::array()}}));
  EXPECT_EQ(answer.data, Json::parse(R"({"error": "no_match"})"));
  EXPECT_EQ(seen["user_id"], c.ann) << "the signed-in user, not the id the caller named";
  c.signedOut();
  EXPECT_EQ(run(c.b->postAuthorized("/functions/v1/plantnet-identifier-with-ai-enrich", "{}")).status, 401);
}
