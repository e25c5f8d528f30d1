// Public gardens: the lenient readers of their rows, plants and visions, and the repository's
// lists, showcase order, map positions, layers and single plants.
#include "app/4_infrastructure/repositories/public_garden_repository_impl.h"

#include <gtest/gtest.h>

#include "app/4_infrastructure/repositories/garden_public_side_support.h"
#include "app/4_infrastructure/repositories/plant_catalogue_support.h"

namespace grv {
namespace {

using publictest::PublicSide;

// A client that hands every table request and procedure to the embedded backend and keeps what
// was asked.
class RecordingClient final : public BackendClient {
 public:
  RecordingClient(Scheduler& s, std::shared_ptr<EmbeddedBackend> inner) : BackendClient(s), inner_(std::move(inner)) {}
  std::vector<QuerySpec> queries;
  std::vector<std::string> procedures;

  Task<QueryResult> runQuery(QuerySpec spec) override {
    queries.push_back(spec);
    co_return co_await inner_->runQuery(std::move(spec));
  }
  Task<Json> runRpc(std::string name, Json params) override {
    procedures.push_back(name);
    co_return co_await inner_->runRpc(std::move(name), std::move(params));
  }
  Task<FunctionResponse> runFunction(std::string, Json) override { throw std::logic_error("not here"); }
  Task<HttpResponse> runAuthorizedPost(std::string, QByteArray) override { throw std::logic_error("not here"); }
  Task<int> runHealth(Duration) override { throw std::logic_error("not here"); }
  Task<std::string> storageUpload(std::string, std::string, QByteArray, UploadOptions) override { throw std::logic_error("not here"); }
  Task<QByteArray> storageDownload(std::string, std::string) override { throw std::logic_error("not here"); }
  Task<std::vector<std::string>> storageRemove(std::string, std::vector<std::string>) override { throw std::logic_error("not here"); }
  Task<std::vector<StoredFile>> storageList(std::string, std::string, ListOptions) override { throw std::logic_error("not here"); }
  std::string storagePublicUrl(const std::string&, const std::string&) const override { return {}; }
  Task<std::string> storageSignedUrl(std::string, std::string, int) override { throw std::logic_error("not here"); }
  Task<std::vector<SignedUrl>> storageSignedUrls(std::string, std::vector<std::string>, int) override {
    throw std::logic_error("not here");
  }

 protected:
  std::shared_ptr<RealtimeChannel> makeChannel(const std::string&) override { return nullptr; }

 private:
  std::shared_ptr<EmbeddedBackend> inner_;
};

// ---- the readers ----

TEST(PublicGardenWithUser, TagListsComeAsListsJsonTextOrCommaSeparatedText) {
  struct Case {
    Json tags;
    std::optional<std::vector<std::string>> read;
  };
  const std::vector<Case> cases = {
      {"herbs, bees,, ponds ", std::vector<std::string>{"herbs", "bees", "ponds"}},
      {R"(["herbs", 3])", std::vector<std::string>{"herbs", "3"}},
      {"[herbs", std::nullopt},
      {R"({"a": 1})", std::vector<std::string>{R"({"a": 1})"}},
      {Json::array({"a", true}), std::vector<std::string>{"a", "true"}},
      {42, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tags.dump());
    EXPECT_EQ(PublicGardenWithUser::fromJson({{"tags", c.tags}}).tags, c.read);
  }
}

TEST(PublicGardenWithUser, KindsAreStrictAndAbsentKeysTakeTheirDefaults) {
  const auto g = PublicGardenWithUser::fromJson({{"id", 5}, {"garden_type", "forestgarden"}, {"public_visibility", "public4_geodata"}});
  EXPECT_EQ(g.name, "");
  EXPECT_EQ(g.likesCount, 0);
  EXPECT_EQ(g.gardenType, GardenType::forestgarden);
  EXPECT_TRUE(g.hasPublicGeodata());
  EXPECT_FALSE(PublicGardenWithUser::fromJson({{"garden_type", "ForestGarden"}}).gardenType);
  for (Json bad : {Json{{"likes_count", 3.5}}, Json{{"name", 3}}, Json{{"soil_fertility", "3"}}, Json{{"creation_date", 5}},
                   Json{{"soil_type", true}}})
    EXPECT_THROW(PublicGardenWithUser::fromJson(bad), PublicRecordTypeError) << bad.dump();
}

TEST(PublicGardenWithUser, JsonColumnsAreReadOnFirstUse) {
  const auto g = PublicGardenWithUser::fromJson({{"public_plants", R"([{"plant_id": 1}, {"plant_id": 2}])"},
                                                 {"geo_data", "{not json"},
                                                 {"public_vision", {{"vision", "Shade"}, {"weight_sales", 5}}}});
  ASSERT_TRUE(g.publicPlants());
  EXPECT_EQ(*g.publicPlants(), (Json{{"0", {{"plant_id", 1}}}, {"1", {{"plant_id", 2}}}}));
  EXPECT_FALSE(g.geoData());
  EXPECT_FALSE(g.geoData()) << "read again, still none";
  ASSERT_TRUE(g.vision());
  EXPECT_EQ(g.vision()->vision, "Shade");
  EXPECT_EQ(g.vision()->weightSales, 5);
  EXPECT_FALSE(g.vision()->weightAutarky);
  EXPECT_FALSE(PublicGardenVisionMapper::fromPublicVision(Json{{"weight_sales", "5"}}));
  EXPECT_FALSE(PublicGardenVisionMapper::fromPublicVision(Json::array()));
}

TEST(PublicGardenPlantMapper, LightPlantsKeepTheirOrderAndDropUnreadableEntries) {
  testing::FixedClock clock(DateTime::utc(2026, 6, 1, 12));
  const Json plants = {{"0", {{"plant_id", 4}, {"name_latin", "Malus"}, {"age_years", 2.7}, {"layer", "c"}, {"status", "dead"}}},
                       {"1", {{"name_latin", "No id"}}},
                       {"2", {{"plant_id", 5}, {"age_years", "2"}, {"status", "Dead"}, {"layer", "X"}, {"price", 0}, {"available", false}}},
                       {"3", "not a plant"}};
  const auto gps = PublicGardenPlantMapper::fromPublicPlants(plants);
  ASSERT_EQ(gps.size(), 2u);
  EXPECT_EQ(gps[0].plant->id, 4);
  EXPECT_EQ(gps[0].plant->name_latin, "Malus");
  EXPECT_EQ(gps[0].germYear, 2024);
  EXPECT_EQ(gps[0].layer, PlantLayer::C);
  EXPECT_EQ(gps[0].plantStatus, PlantStatus::dead);
  EXPECT_EQ(gps[0].copies, 1);
  EXPECT_EQ(gps[0].gardenId, -1);
  EXPECT_EQ(gps[1].plant->name_latin, "Unknown");
  EXPECT_FALSE(gps[1].germYear);
  EXPECT_FALSE(gps[1].layer);
  EXPECT_EQ(gps[1].plantStatus, PlantStatus::planted);
  EXPECT_EQ(gps[1].moreInfo, (Json{{"price", 0}, {"pot", nullptr}}));
  EXPECT_FALSE(gps[1].isPlanted);
  EXPECT_TRUE(PublicGardenPlantMapper::fromPublicPlants(Json("text")).empty());

  auto catalogue = std::make_shared<publictest::MapPlantCatalogue>();
  catalogue->plants.emplace(4, Plant(4, "Apple", "Malus domestica"));
  FakeScheduler time;
  const auto full = accounttest::finish(time, PublicGardenPlantMapper(catalogue).fromPublicPlantsWithFullPlantOffline(gps));
  EXPECT_EQ(full[0].plant->name_common, "Apple");
  EXPECT_EQ(full[1].plant->name_latin, "Unknown");
}

TEST(PublicGardenPlantDetail, NotesAndPhotosThatCannotBeReadAreLeftOut) {
  const Json row = {{"gardenplant_id", 9}, {"garden_id", 2}, {"garden_name", "Ridge"},
                    {"plant", {{"plant_id", 4}, {"age_years", 2.5}, {"copies", 3}, {"diameter", 1.5}}},
                    {"public_notes", Json::array({{{"id", 1}, {"is_story", "true"},
                                                   {"photos", Json::array({{{"url", ""}}, {{"subtitle", "x"}}, {{"url", "u"}, {"subtitle", "s"}}})}},
                                                  {{"title", "no id"}},
                                                  "not a note"})}};
  const auto d = PublicGardenPlantDetail::fromJson(row);
  EXPECT_EQ(d.plantId, 4);
  EXPECT_EQ(d.ageYears, 3);
  EXPECT_EQ(d.copies, 3);
  ASSERT_EQ(d.notes.size(), 1u);
  EXPECT_FALSE(d.notes[0].isStory);
  EXPECT_EQ(d.notes[0].photos, (std::vector<PublicNotePhoto>{{"u", "s"}}));
  EXPECT_THROW(PublicGardenPlantDetail::fromJson({{"garden_id", 2}, {"plant", {{"plant_id", 4}}}}), PublicRecordTypeError);
}

// ---- the repository ----

struct PublicRepoFixture : ::testing::Test, PublicSide {
  std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>(time, backend);
  PublicGardenRepositoryImpl repo{client};
  std::string fern = account("fern");

  std::optional<std::int64_t> idOf(const PublicGardenWithUser& g) { return g.id; }
  std::vector<std::string> namesOf(const std::vector<PublicGardenWithUser>& gardens) {
    std::vector<std::string> out;
    for (const auto& g : gardens) out.push_back(g.name);
    return out;
  }
};

TEST_F(PublicRepoFixture, ShowcaseKeepsTheProceduresOrderAndLeavesOutGardensThatAreNotPublic) {
  const auto a = garden("Alder", {{"public_visibility", "public1_view"}});
  const auto b = garden("Birch", {{"public_visibility", "public2_vision"}});
  const auto hidden = garden("Hidden");
  const auto c = garden("Cedar", {{"public_visibility", "public4_geodata"}});
  (void)insertAsSystem("garden_showcases", Json::array({{{"garden_id", c}, {"sort_order", 1}},
                                                        {{"garden_id", hidden}, {"sort_order", 2}},
                                                        {{"garden_id", a}, {"sort_order", 3}},
                                                        {{"garden_id", b}, {"sort_order", 4}, {"active", false}}}));
  EXPECT_EQ(namesOf(run(repo.loadShowcaseGardens())), (std::vector<std::string>{"Cedar", "Alder"}));
  backend->registerRpc("get_active_showcase_garden_ids", [](EmbeddedBackend&, const CallContext&, const Json&) { return Json("1,2"); });
  EXPECT_TRUE(run(repo.loadShowcaseGardens()).empty());

  const auto full = run(repo.getPublicGardenById(c));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->ownerNickname, "fern");
  EXPECT_FALSE(run(repo.getPublicGardenById(hidden))) << "a private garden is not public";
  const auto anonymous = garden("Anonymous", {{"public_visibility", "public1_view"}, {"show_owner", false}});
  EXPECT_FALSE(run(repo.getPublicGardenById(anonymous))->ownerNickname) << "an owner who hides stays hidden";
}

TEST_F(PublicRepoFixture, ListsReadOnlyTheCardColumnsAndSearchSkipsBlankQueries) {
  (void)garden("Alder", {{"public_visibility", "public1_view"}});
  (void)garden("Birch", {{"public_visibility", "public1_view"}});
  client->queries.clear();
  EXPECT_EQ(run(repo.loadNewestPublicGardens()).size(), 2u);
  ASSERT_EQ(client->queries.size(), 1u);
  EXPECT_EQ(client->queries[0].columns, PublicGardenRepositoryImpl::kCardColumns);
  EXPECT_TRUE(run(repo.searchPublicGardens("   ")).empty());
  EXPECT_TRUE(client->procedures.empty());
  EXPECT_EQ(namesOf(run(repo.searchPublicGardens(" birch "))), std::vector<std::string>{"Birch"});
  EXPECT_EQ(run(repo.loadPublicGardensByUser("fern")).size(), 2u);

  for (int rows : {3, 50}) {
    backend->registerRpc("get_explorable_gardens", [rows](EmbeddedBackend&, const CallContext&, const Json&) {
      Json out = Json::array();
      // g++ 12 at -O3 takes the short concatenation for an impossible copy (a false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
      for (int i = 1; i <= rows; ++i) out.push_back({{"id", i}, {"name", "G" + std::to_string(i)}});
#pragma GCC diagnostic pop
      return out;
    });
    EXPECT_EQ(run(repo.loadExplorableGardens()).size(), static_cast<std::size_t>(std::min(rows, 7)));
  }
}

TEST_F(PublicRepoFixture, TheMapPlacesPublicGardensFirstThenPlaceholdersAndReadsOnlyPositionsOfGardens) {
  const Json shortPath = {{"paths", Json::array({Json::array({{{"coordinates", Json::array({13.4})}}})})}};
  const Json path = {{"paths", Json::array({Json::array({{{"coordinates", Json::array({13.4, 52.5})}}})})}};
  const auto mapped = garden("Mapped", {{"public_visibility", "public4_geodata"}, {"geo_data", path}});
  const auto shortOne = garden("Short", {{"public_visibility", "public4_geodata"}, {"geo_data", shortPath}, {"lat", 48.1}, {"lon", 11.5}});
  const auto viewOnly = garden("View only", {{"public_visibility", "public1_view"}, {"lat", 50.0}, {"lon", 8.0}});
  const auto privateOne = garden("Secret", {{"lat", 47.0}, {"lon", 9.0}, {"public_description", "my private notes"}});
  (void)garden("Nowhere");
  client->queries.clear();

  const auto gardens = run(repo.loadPublicGardensWithGeoData());
  ASSERT_EQ(gardens.size(), 4u);
  EXPECT_EQ(gardens[0].id, mapped);
  EXPECT_EQ(gardens[0].mapPosition, (LatLng{52.5, 13.4}));
  EXPECT_EQ(gardens[1].id, shortOne);
  EXPECT_EQ(gardens[1].mapPosition, (LatLng{48.1, 11.5}));
  EXPECT_EQ(gardens[2].id, viewOnly);
  EXPECT_EQ(gardens[2].name, "private") << "a public garden without a position of its own shows as a placeholder";
  EXPECT_EQ(gardens[3].id, privateOne);
  EXPECT_EQ(gardens[3].publicVisibility, "private");
  EXPECT_EQ(gardens[3].likesCount, 0);

  // Never more of "gardens" than its positions, whatever else the rows hold.
  bool readGardens = false;
  for (const auto& q : client->queries)
    if (q.table == "gardens") {
      readGardens = true;
      EXPECT_EQ(q.columns, "id, geo_data, lat, lon");
    }
  EXPECT_TRUE(readGardens);
}

TEST_F(PublicRepoFixture, LayersAndPlantsOfPublicGardensOnly) {
  const auto open = garden("Open", {{"public_visibility", "public4_geodata"}});
  const auto closed = garden("Closed");
  for (auto g : {open, closed}) {
    Json layers = Json::array({{{"garden_id", g}, {"type", "bed"}, {"title", "one"}},
                               {{"garden_id", g}, {"type", "bed"}, {"title", "two"}}});
    (void)run(backend->from("garden_layers").insert(layers).execute());
  }
  (void)insertAsSystem("plants", catalogtest::plantRow(4, "Apple", "Malus"));
  Json plant = {{"garden_id", open}, {"plant_id", 4}, {"nickname", "Old apple"}, {"germyear", 2020}};
  const auto openPlant = run(backend->from("gardenPlants").insert(plant).select("id").single())["id"].get<std::int64_t>();
  plant["garden_id"] = closed;
  const auto closedPlant = run(backend->from("gardenPlants").insert(plant).select("id").single())["id"].get<std::int64_t>();

  EXPECT_EQ(run(repo.loadPublicGardenLayers(open)).size(), 2u);
  EXPECT_TRUE(run(repo.loadPublicGardenLayers(closed)).empty()) << "null answer";
  backend->registerRpc("get_public_garden_layers", [](EmbeddedBackend&, const CallContext&, const Json&) {
    return Json::array({{{"id", 1}, {"garden_id", 1}, {"type", "bed"}}, {{"id", "x"}}, {{"id", 3}, {"garden_id", 1}, {"type", "path"}}});
  });
  EXPECT_EQ(run(repo.loadPublicGardenLayers(open)).size(), 2u) << "the malformed row is skipped";

  signOut();
  const auto detail = run(repo.getPublicGardenPlant(openPlant));
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->nickname, "Old apple");
  EXPECT_EQ(detail->nameLatin, "Malus");
  EXPECT_EQ(detail->ageYears, 6);
  EXPECT_FALSE(run(repo.getPublicGardenPlant(closedPlant))) << "private";
}

}  // namespace
}  // namespace grv
