// The demo garden: loaded once per process, overlapping loads share one request, a failure is
// not kept, plants hydrated with their public pictures, unreadable layers left out.
#include <gtest/gtest.h>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/repositories/demo_garden_repository_impl.h"
#include "app/utils/language_service.h"
#include "garden_store_support.h"
#include "json_text_support.h"
#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using gardenstoretest::LogCapture;

const char* kDemoAnswer = R"({
  "garden": {"id": 1, "name": "Demo food garden", "garden_type": "forestgarden", "size": 600,
             "public_visibility": "public4_geodata",
             "public_plants": [
               {"plant_id": 7, "name_latin": "Corylus avellana", "copies": 2, "layer": "d", "age_years": 4,
                "geodata": {"coordinates": [9.47, 51.31]}},
               {"plant_id": 8, "name_latin": "Malus domestica"},
               {"name_latin": "no id: left out"}]},
  "layers": [
    {"id": 11, "garden_id": 1, "type": "zones", "title": "Bed"},
    {"id": "eleven", "garden_id": 1, "type": "zones"},
    {"garden_id": 1, "type": "label", "title": "no id"},
    "not a layer"]
})";

struct DemoFixture {
  DemoFixture() {
    declareEmbeddedBackendTables(*backend);
    run(backend->auth().signInAnonymously());
    backend->registerRpc("get_demo_garden", [this](EmbeddedBackend&, const CallContext&, const Json& params) -> Json {
      ++demoRequests;
      lang = params.value("lang_code", std::string());
      if (failDemo) throw BackendException::service(500, "XX000", "demo broken");
      return answer;
    });
    backend->registerRpc("get_plants_localized_by_ids", [this](EmbeddedBackend&, const CallContext&, const Json& params) {
      ++plantRequests;
      Json rows = Json::array();
      for (const Json& id : params["plant_ids"])
        rows.push_back(Json{{"id", id}, {"localized_name_common", "Plant " + toJsonText(id)}, {"name_latin", "Latin"},
                            {"image_card", "a.jpg, ,b.jpg"}});
      return rows;
    });
    language->updateLangCode("de");
  }

  template <class T>
  T run(Task<T> task) {
    std::optional<T> value;
    bool done = false;
    auto wrapper = [](Task<T> t, std::optional<T>& v, bool& d) -> Task<void> {
      v.emplace(co_await std::move(t));
      d = true;
    }(std::move(task), value, done);
    for (int i = 0; !done && i < 10'000; ++i) time.advance(1ms);
    if (!done) throw std::runtime_error("task did not finish");
    return std::move(*value);
  }

  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::shared_ptr<LanguageService> language = std::make_shared<LanguageService>();
  std::shared_ptr<DemoGardenRepositoryImpl> repo = std::make_shared<DemoGardenRepositoryImpl>(backend, language);
  Json answer = J(kDemoAnswer);
  int demoRequests = 0;
  int plantRequests = 0;
  bool failDemo = false;
  std::string lang;
};

TEST(DemoGarden, OverlappingLoadsSendOneRequestAndALoadedGardenIsKept) {
  DemoFixture f;
  auto first = f.repo->load();
  auto second = f.repo->load();
  const auto a = f.run(std::move(first));
  const auto b = f.run(std::move(second));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(f.demoRequests, 1);
  EXPECT_EQ(f.lang, "de");
  EXPECT_EQ(b->garden.name, "Demo food garden");
  ASSERT_TRUE(f.run(f.repo->load()));
  EXPECT_EQ(f.demoRequests, 1) << "a loaded garden is kept";
  f.repo->resetCache();
  ASSERT_TRUE(f.run(f.repo->load()));
  EXPECT_EQ(f.demoRequests, 2);
}

TEST(DemoGarden, AFailedLoadGivesNothingAndTheNextLoadAsksAgain) {
  DemoFixture f;
  f.failDemo = true;
  LogCapture log;
  EXPECT_FALSE(f.run(f.repo->load()));
  EXPECT_TRUE(log.has("Failed to load the demo garden", LogLevel::error));
  f.failDemo = false;
  f.backend->setUnreachable(true);
  EXPECT_FALSE(f.run(f.repo->load()));
  f.backend->setUnreachable(false);
  f.answer = nullptr;
  EXPECT_FALSE(f.run(f.repo->load())) << "no demo garden on the backend";
  f.answer = J(kDemoAnswer);
  EXPECT_TRUE(f.run(f.repo->load()));
  EXPECT_EQ(f.demoRequests, 3);
}

TEST(DemoGarden, PlantsAreHydratedWithTheirPublicPicturesAndUnreadableEntriesLeftOut) {
  DemoFixture f;
  LogCapture log;
  const auto demo = f.run(f.repo->load());
  ASSERT_TRUE(demo);
  EXPECT_EQ(f.plantRequests, 1) << "no plant rows in the answer: fetched by id";
  const Garden& g = demo->garden;
  EXPECT_EQ(g.countryCode, "DE");
  EXPECT_EQ(g.gardenType, GardenType::forestgarden);
  ASSERT_EQ(g.gardenPlants.size(), 2u);
  EXPECT_EQ(g.gardenPlants[0].plant->name_common, "Plant 7");
  EXPECT_EQ(g.gardenPlants[0].copies, 2);
  EXPECT_EQ(g.gardenPlants[0].layer, PlantLayer::D);
  EXPECT_EQ(g.gardenPlants[0].germYear, DateTime::now().year() - 4);
  EXPECT_EQ(g.gardenPlants[0].plant->image_card_url.size(), 2u);
  EXPECT_TRUE(g.gardenPlants[0].plant->image_card_url[0].ends_with("plant-images/7/image_card/a.jpg"))
      << g.gardenPlants[0].plant->image_card_url[0];
  EXPECT_EQ(g.gardenPlants[1].plant->name_common, "Plant 8");
  EXPECT_TRUE(log.has("Demo garden: hydrated 2/2 species"));
  EXPECT_TRUE(log.has("Failed to map public garden plant"));

  ASSERT_EQ(demo->layers.size(), 2u) << "the layer with a text id and the non-object are left out";
  EXPECT_EQ(demo->layerVisibility, (std::map<std::int64_t, bool>{{11, true}}));
  EXPECT_TRUE(log.has("Skipping unparsable demo layer"));
  EXPECT_TRUE(log.has("Demo garden loaded: \"Demo food garden\" — 2 plants, 2 layers"));

  // Plant rows in the answer are used as they are.
  f.answer["plants"] = J(R"([{"id": 7, "localized_name_common": "Hazel", "name_latin": "Corylus avellana"}])");
  f.repo->resetCache();
  const auto again = f.run(f.repo->load());
  EXPECT_EQ(f.plantRequests, 1);
  EXPECT_EQ(again->garden.gardenPlants[0].plant->name_common, "Hazel");
  EXPECT_EQ(again->garden.gardenPlants[1].plant->name_common, "Malus domestica") << "not among the rows: light";
}

// The answer's garden is read like every public garden record: its JSON columns may come as
// text, and a key of the wrong kind makes the demo garden unavailable.
TEST(DemoGarden, TheGardenIsReadAsAPublicGardenRecord) {
  DemoFixture f;
  f.answer["garden"]["geo_data"] = R"({"coordinates": [9.47, 51.31]})";
  f.answer["garden"]["public_plants"] =
      R"([{"plant_id": 8, "name_latin": "Malus domestica", "price": 12}, {"plant_id": 7, "status": "Dead"}])";
  f.answer["garden"]["country_code"] = "AT";
  const auto demo = f.run(f.repo->load());
  ASSERT_TRUE(demo);
  const Garden& g = demo->garden;
  EXPECT_EQ(g.countryCode, "AT");
  EXPECT_EQ(g.publicVisibility, "public4_geodata");
  ASSERT_TRUE(g.geoData);
  EXPECT_EQ((*g.geoData)["coordinates"][0], 9.47);
  ASSERT_EQ(g.gardenPlants.size(), 2u) << "the plants of a JSON text, in its order";
  EXPECT_EQ(g.gardenPlants[0].plant->id, 8);
  EXPECT_EQ(g.gardenPlants[0].moreInfo, J(R"({"price": 12, "pot": null})"));
  EXPECT_EQ(g.gardenPlants[1].plantStatus, PlantStatus::planted) << "a status code in another case";

  LogCapture log;
  f.answer["garden"]["id"] = "one";
  f.repo->resetCache();
  EXPECT_FALSE(f.run(f.repo->load()));
  EXPECT_TRUE(log.has("Failed to load the demo garden", LogLevel::error));
}

}  // namespace
}  // namespace grv
