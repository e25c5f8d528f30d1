// The public face of gardens: recent events (feed, cache, merge of public and own events),
// published statistics, likes, shares as a copy and invitations.
#include "app/4_infrastructure/repositories/garden_public_face_repositories.h"

#include <gtest/gtest.h>

#include "app/4_infrastructure/models/public_garden_records.h"
#include "app/4_infrastructure/repositories/garden_public_side_support.h"
#include "app/4_infrastructure/repositories/recent_garden_events_repository.h"

namespace grv {
namespace {

using publictest::PublicSide;

// ---- recent events ----

// The two event views, as tables the test fills (their rows come from the event stores).
// The event views read stand-in tables here, which take rows of any shape (malformed ones too).
TableDef eventViewColumns(const std::string& name) {
  TableDef t(name);
  t.key("row_id")
      .col("id", ColumnType::json)
      .col("event_date", ColumnType::json)
      .col("event_type", ColumnType::text)
      .col("note", ColumnType::text)
      .col("gardenplant_id", ColumnType::json)
      .col("garden_id", ColumnType::json)
      .col("plant_id", ColumnType::integer)
      .col("garden_name", ColumnType::text)
      .col("source", ColumnType::text)
      .readableByAll(true);
  return t;
}

std::string eventStandIn(const std::string& view) { return "standin_" + view; }

void declareEventViews(EmbeddedBackend& backend) {
  for (const char* name : {"public_gp_events_view", "gp_events_view_private"}) {
    backend.declareTable(eventViewColumns(eventStandIn(name)));
    backend.declareTable(eventViewColumns(name).view(
        "SELECT row_id, id, event_date, event_type, note, gardenplant_id, garden_id, plant_id, garden_name, source FROM \"" +
        eventStandIn(name) + "\""));
  }
}

Json eventRow(std::int64_t id, std::int64_t gardenId, int day, std::int64_t plantId = 4, const char* source = "event") {
  char date[32];
  std::snprintf(date, sizeof date, "2026-05-%02dT10:00:00Z", day);
  return {{"id", id},          {"event_date", date},       {"event_type", "blossom_start"}, {"gardenplant_id", id * 10},
          {"garden_id", gardenId}, {"plant_id", plantId}, {"garden_name", "G" + std::to_string(gardenId)}, {"source", source}};
}

std::vector<std::int64_t> gardensOf(const std::vector<RecentGardenEvent>& events) {
  std::vector<std::int64_t> out;
  for (const auto& e : events) out.push_back(e.gardenId);
  return out;
}

struct EventsFixture : ::testing::Test, PublicSide {
  RecentGardenEventsRepository repo{backend};
  EventsFixture() { declareEventViews(*backend); }
  void add(const char* view, const Json& rows) { (void)insertAsSystem(eventStandIn(view), rows); }
};

TEST_F(EventsFixture, TheFeedHoldsTheNewestEventOfEachGardenAndIsCached) {
  Json rows = Json::array();
  for (int i = 0; i < 10; ++i) rows.push_back(eventRow(100 + i, 1, 20 - i));  // ten of garden 1, newest day 20
  for (int g = 2; g <= 8; ++g) rows.push_back(eventRow(g, g, 19 - g));       // gardens 2..8, older and older
  add("public_gp_events_view", rows);
  EXPECT_TRUE(repo.getCachedRecentEvents(5).empty()) << "nothing cached yet";

  const auto feed = run(repo.fetchRecentEvents(5));
  ASSERT_TRUE(feed);
  EXPECT_EQ(gardensOf(*feed), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ((*feed)[0].id, 100) << "the newest of garden 1";
  EXPECT_EQ(gardensOf(repo.getCachedRecentEvents(5)), gardensOf(*feed));
  EXPECT_EQ(repo.getCachedRecentEvents(2).size(), 2u);

  add("public_gp_events_view", Json::array({{{"id", "seven"}, {"event_date", "2026-05-30T10:00:00Z"}, {"garden_id", 9}}}));
  EXPECT_FALSE(run(repo.fetchRecentEvents(5))) << "a malformed row fails the feed";
  EXPECT_EQ(gardensOf(repo.getCachedRecentEvents(5)), gardensOf(*feed)) << "the cached feed stays";
  EXPECT_EQ(run(repo.loadRecentEventsForPublicGarden(1, 3)).size(), 3u) << "the garden list skips the bad row";
  for (const char* text : {"not json", R"({"a": 1})"}) {
    (void)UserPreferences::instance().setString(RecentGardenEventsRepository::kCacheKey, text);
    EXPECT_TRUE(repo.getCachedRecentEvents(5).empty()) << text;
  }
}

TEST_F(EventsFixture, PlantEventsMergePublicAndOwnOnceEachAndAreCutToTheLimit) {
  add("public_gp_events_view", Json::array({eventRow(1, 1, 10), eventRow(2, 1, 12), eventRow(2, 1, 11, 4, "note")}));
  add("gp_events_view_private", Json::array({eventRow(1, 1, 10), eventRow(3, 2, 13), eventRow(4, 2, 9)}));
  EXPECT_EQ(run(repo.loadRecentEventsForPlant(4, 10)).size(), 3u) << "signed out: public events only";

  account("fern");
  const auto events = run(repo.loadRecentEventsForPlant(4, 10));
  std::vector<std::int64_t> ids;
  for (const auto& e : events) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{3, 2, 2, 1, 4})) << "newest first; the shared event once, note and event both";
  EXPECT_EQ(run(repo.loadRecentEventsForPlant(4, 2)).size(), 2u);
  backend->failNext("gp_events_view_private", 1);
  EXPECT_EQ(run(repo.loadRecentEventsForPlant(4, 10)).size(), 3u) << "the own events are optional";
  EXPECT_EQ(run(repo.loadRecentEventsForPrivateGarden(2, 10)).size(), 2u);
}

TEST(RecentGardenEvent, RequiredKeysAndKindsRejectTheRow) {
  EXPECT_TRUE(RecentGardenEvent::fromJson(eventRow(1, 2, 3)));
  for (const char* key : {"id", "event_date", "garden_id", "gardenplant_id"}) {
    Json row = eventRow(1, 2, 3);
    row.erase(key);
    EXPECT_FALSE(RecentGardenEvent::fromJson(row)) << key;
  }
  Json wrong = eventRow(1, 2, 3);
  wrong["id"] = "1";
  EXPECT_FALSE(RecentGardenEvent::fromJson(wrong));
  wrong = eventRow(1, 2, 3);
  wrong["lat"] = 52;
  wrong["plant_variety"] = Json::array();
  EXPECT_EQ(RecentGardenEvent::fromJson(wrong)->lat, 52.0);
}

// ---- statistics and likes ----

struct FaceFixture : ::testing::Test, PublicSide {
  std::string fern = account("fern");
  std::int64_t fernGarden = garden("Fern's garden", {{"public_visibility", "public1_view"}});
  std::string moss = account("moss");
  std::int64_t mossGarden = garden("Moss's garden", {{"public_visibility", "public1_view"}});
};

TEST_F(FaceFixture, StatisticsAreOneRowPerGardenWrittenByItsOwnerOnly) {
  PublicGardenStatsRepositoryImpl stats(backend);
  ASSERT_TRUE(run(stats.upsert(std::nullopt, mossGarden, {{"score", 1}})));
  ASSERT_TRUE(run(stats.upsert("2.4.0", mossGarden, {{"score", 2}})));
  auto rows = selectAsSystem("garden_public_stats");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["stats"], (Json{{"score", 2}}));
  EXPECT_EQ(rows[0]["app_version"], "2.4.0");

  const auto refused = run(stats.upsert(std::nullopt, fernGarden, {{"score", 99}}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), content::Failure::Kind::PermissionFailure);
  EXPECT_FALSE(refused.error().message().empty());
  EXPECT_TRUE(selectAsSystem("garden_public_stats", {Filter::where("garden_id", FilterOp::eq, fernGarden)}).empty());
  ASSERT_TRUE(run(stats.remove(fernGarden))) << "deleting another's row matches nothing";
  EXPECT_EQ(selectAsSystem("garden_public_stats").size(), 1u);
  ASSERT_TRUE(run(stats.remove(mossGarden)));
  EXPECT_TRUE(selectAsSystem("garden_public_stats").empty());
  backend->setUnreachable(true);
  EXPECT_EQ(run(stats.upsert(std::nullopt, mossGarden, Json::object())).error().kind(), content::Failure::Kind::ServerFailure);
}

TEST_F(FaceFixture, LikesAreOncePerUserAndTellLikedFromOwnGardens) {
  GardenLikeRepositorySupabaseImpl likes(backend);
  run(likes.addLike(fernGarden));
  run(likes.addLike(fernGarden));  // a duplicate is no error
  EXPECT_EQ(selectAsSystem("garden_likes").size(), 1u);
  const auto load = run(likes.load({fernGarden, mossGarden}));
  EXPECT_EQ(load.likedGardenIds, std::set<std::int64_t>{fernGarden});
  EXPECT_EQ(load.ownGardenIds, std::set<std::int64_t>{mossGarden});
  EXPECT_EQ(PublicGardenWithUser::fromJson(selectAsSystem("public_gardens", {Filter::where("id", FilterOp::eq, fernGarden)})[0]).likesCount, 1);
  run(likes.removeLike(fernGarden));
  run(likes.removeLike(fernGarden));
  EXPECT_TRUE(selectAsSystem("garden_likes").empty());

  signOut();
  EXPECT_EQ(run(likes.load({fernGarden})), GardenLikeLoad{});
  EXPECT_THROW(run(likes.addLike(fernGarden)), std::logic_error);
}

// ---- shares ----

TEST_F(FaceFixture, AShareIsMadeByTheOwnerAndCopiedWithNewIdsIntoTheClaimersGarden) {
  GardenShareRepositorySupabaseImpl shares(backend);
  Json layer = {{"garden_id", mossGarden}, {"type", "bed"}, {"title", "Bed"}, {"geodata", {{"type", "Polygon"}}}};
  const auto layerId = run(backend->from("garden_layers").insert(layer).select("id").single())["id"];
  const int year = DateTime::now().toLocal().year();
  Json plants = Json::array();
  for (Json germ : {Json(year - 3), Json(year), Json(year + 2), Json()})
    plants.push_back({{"garden_id", mossGarden}, {"plant_id", 4}, {"germyear", germ}});
  (void)run(backend->from("gardenPlants").insert(plants).execute());

  const auto token = run(shares.createShare(mossGarden));
  ASSERT_TRUE(token);
  EXPECT_EQ(token->size(), 32u);
  EXPECT_FALSE(run(shares.createShare(fernGarden))) << "only the owner shares a garden";

  signIn("fern");
  EXPECT_EQ(*run(shares.loadPreview(*token)), (GardenSharePreview{"Moss's garden", 4, 1}));
  EXPECT_FALSE(*run(shares.loadPreview("no-such-share-token-at-all")));
  auto claimed = run(shares.claimShare(*token));
  ASSERT_TRUE(claimed && *claimed);
  GardenShare share = **claimed;
  EXPECT_EQ(share.layers.size(), 1u);
  // A hostile share hands over ids and owners: they never reach the insert.
  share.layers[0]["id"] = layerId;
  share.layers[0]["user_id"] = moss;
  for (auto& p : share.plants) p["user_id"] = moss;
  const auto copied = run(shares.copy(share, fernGarden));
  ASSERT_TRUE(copied);
  EXPECT_EQ(*copied, (std::pair<std::int64_t, std::int64_t>(1, 4)));

  const auto fernLayers = selectAsSystem("garden_layers", {Filter::where("garden_id", FilterOp::eq, fernGarden)});
  ASSERT_EQ(fernLayers.size(), 1u);
  EXPECT_NE(fernLayers[0]["id"], layerId);
  EXPECT_EQ(fernLayers[0]["geodata"], R"({"type":"Polygon"})") << "an object goes as its JSON text";
  EXPECT_EQ(selectAsSystem("garden_layers", {Filter::where("id", FilterOp::eq, layerId)})[0]["garden_id"], mossGarden)
      << "Moss's layer is untouched";
  std::multiset<std::int64_t> years;
  for (const auto& p : selectAsSystem("gardenPlants", {Filter::where("garden_id", FilterOp::eq, fernGarden)}))
    years.insert(p["germyear"].get<std::int64_t>());
  EXPECT_EQ(years, (std::multiset<std::int64_t>{year - 3, year - 1, year - 1, year - 1}));
  EXPECT_EQ(selectAsSystem("gardenPlants", {Filter::where("garden_id", FilterOp::eq, mossGarden)}).size(), 4u);

  EXPECT_EQ(*run(shares.copy(GardenShare{}, fernGarden)), (std::pair<std::int64_t, std::int64_t>(0, 0)));
}

TEST_F(FaceFixture, ShareTokensAndAnswersAreCheckedBeforeUse) {
  GardenShareRepositorySupabaseImpl shares(backend);
  struct Case {
    Json answer;
    std::optional<std::string> token;
  };
  const std::vector<Case> cases = {{Json(), std::nullopt},
                                   {std::string(19, 'a'), std::nullopt},
                                   {"  " + std::string(20, 'b') + " ", std::string(20, 'b')}};
  for (const auto& c : cases) {
    backend->registerRpc("create_garden_share", [a = c.answer](EmbeddedBackend&, const CallContext&, const Json&) { return a; });
    const auto token = run(shares.createShare(mossGarden));
    EXPECT_EQ(token ? std::optional(*token) : std::nullopt, c.token) << c.answer.dump();
  }
  for (Json answer : {Json("null"), Json("  "), Json()}) {
    backend->registerRpc("get_garden_share", [answer](EmbeddedBackend&, const CallContext&, const Json&) { return answer; });
    const auto preview = run(shares.loadPreview("t"));
    ASSERT_TRUE(preview) << answer.dump();
    EXPECT_FALSE(*preview);
  }
  backend->registerRpc("get_garden_share", [](EmbeddedBackend&, const CallContext&, const Json&) { return Json(R"({"name":" Ridge "})"); });
  EXPECT_EQ(*run(shares.loadPreview("t")), (GardenSharePreview{"Ridge", 0, 0}));
  backend->registerRpc("claim_garden_share", [](EmbeddedBackend&, const CallContext&, const Json&) {
    return Json{{"name", "Ridge"}, {"layers", R"([{"type":"bed"}])"}, {"plants", Json::array({{{"plant_id", 4}}, 7})}};
  });
  const auto claimed = run(shares.claimShare("t"));
  EXPECT_TRUE((*claimed)->layers.empty()) << "layers as text are no rows";
  EXPECT_EQ((*claimed)->plants.size(), 1u);
  Json bad = {{"germyear", "2020"}, {"plant_id", 4}};
  GardenShare share;
  share.plants = {bad};
  EXPECT_FALSE(run(shares.copy(share, mossGarden)));
}

// ---- invitations ----

TEST_F(FaceFixture, InvitationsAreMadeByTheOwnerAndAcceptedOnceBeforeTheyExpire) {
  const auto invite = run(GardenInviteRepo::createInvite(backend, mossGarden, "advisor"));
  ASSERT_TRUE(invite);
  const std::string code = (*invite)["invite_code"];
  EXPECT_FALSE(code.empty());
  EXPECT_EQ(DateTime::parse((*invite)["expires_at"].get<std::string>())->microsecondsSinceEpoch(),
            DateTime::now().add(std::chrono::hours(7 * 24)).microsecondsSinceEpoch());
  EXPECT_FALSE(run(GardenInviteRepo::createInvite(backend, fernGarden, "owner"))) << "not Moss's garden";
  Json chosen = {{"garden_id", mossGarden}, {"invited_by", moss}, {"role", "owner"}, {"expires_at", "2027-01-01T00:00:00Z"},
                 {"invite_code", "EASY"}};
  EXPECT_ANY_THROW(run(backend->from("garden_invites").insert(chosen).execute())) << "the backend makes the codes";
  auto own = [&] { return run(GardenInviteRepo::accept(backend, code)); };
  try {
    (void)own();
    ADD_FAILURE() << "own invite accepted";
  } catch (const BackendException& e) {
    EXPECT_NE(e.message().find("own invite"), std::string::npos) << e.message();
  }

  signIn("fern");
  const auto found = run(GardenInviteRepo::findByCode(backend, "  " + code + " "));
  ASSERT_TRUE(found);
  EXPECT_EQ((*found)["garden_name"], "Moss's garden");
  EXPECT_EQ((*found)["inviter_name"], "moss");
  EXPECT_FALSE(run(GardenInviteRepo::findByCode(backend, "unknown")));
  EXPECT_EQ(run(GardenInviteRepo::accept(backend, " " + code)), (std::pair<std::int64_t, std::string>(mossGarden, "advisor")));
  try {
    (void)own();
    ADD_FAILURE() << "accepted twice";
  } catch (const BackendException& e) {
    EXPECT_NE(e.message().find("already used"), std::string::npos) << e.message();
  }

  signIn("moss");
  const std::string second = (*run(GardenInviteRepo::createInvite(backend, mossGarden, "viewer")))["invite_code"];
  signIn("fern");
  clock.set(DateTime::now().add(std::chrono::hours(7 * 24 + 1)));
  try {
    (void)run(GardenInviteRepo::accept(backend, second));
    ADD_FAILURE() << "expired invite accepted";
  } catch (const BackendException& e) {
    EXPECT_NE(e.message().find("expired"), std::string::npos) << e.message();
  }
  signOut();
  EXPECT_FALSE(run(GardenInviteRepo::createInvite(backend, mossGarden, "viewer")));
  backend->registerRpc("accept_garden_invite", [](EmbeddedBackend&, const CallContext&, const Json&) { return Json::array(); });
  try {
    (void)run(GardenInviteRepo::accept(backend, "x"));
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "accept_garden_invite returned empty");
  }
}

}  // namespace
}  // namespace grv
