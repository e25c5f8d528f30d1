// The animal catalogue and garden animals: lenient row readers, the catalogue's order and id
// match applied to the procedure's answer, writes announced per garden, "last_edit" in UTC, and
// another user's animals out of reach.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/models/animal_model.h"
#include "app/4_infrastructure/repositories/animal_repository_supabase_impl.h"
#include "app/utils/language_service.h"
#include "garden_store_support.h"
#include "json_text_support.h"
#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using gardenstoretest::LogCapture;

TEST(AnimalRows, CatalogueRowsReadLeniently) {
  const Animal a = AnimalModel::fromSupabase(J(R"({
    "id": "12", "name_common": "Hen", "localized_name_common": "Huhn",
    "products": "[{\"type\": \"egg\"}, {\"type\": \"meat\", \"edible\": false}, {\"type\": \"manure\", \"edible\": \"false\"}, 3]",
    "frostresistance_min": "-3", "frostresistance_max": "2.7", "age_max": "old",
    "weight_kg": "1,5", "dressing_pct": "65.5",
    "feed_plants": "[\"clover\", \"\", \"kale\"]", "metadata": "{\"image_credit\": \"A\"}"})"));
  EXPECT_EQ(a.id, 12);
  EXPECT_EQ(a.name_common, "Huhn");
  EXPECT_EQ(a.animal_type, "U");
  EXPECT_EQ(a.family, "Unknown");
  ASSERT_EQ(a.products.size(), 3u);
  EXPECT_TRUE(a.products[0].edible);
  EXPECT_FALSE(a.products[1].edible);
  EXPECT_FALSE(a.products[2].edible) << "the text false is not the boolean true";
  EXPECT_EQ(a.frostresistance_min, -3);
  EXPECT_EQ(a.frostresistance_max, 2);
  EXPECT_EQ(a.age_max, 0);
  EXPECT_FALSE(a.weight_kg);
  EXPECT_EQ(a.dressing_pct, 65.5);
  EXPECT_EQ(a.feed_plants, (std::vector<std::string>{"clover", "kale"}));
  ASSERT_TRUE(a.metadata);
  EXPECT_EQ((*a.metadata)["image_credit"], "A");
}

TEST(AnimalRows, GardenAnimalRowsReadLeniently) {
  struct Case {
    const char* json;
    std::int64_t count;
    std::size_t overrides;
    bool hasAnimal;
  };
  for (const Case& c : std::vector<Case>{
           {R"({"id": 1, "animal_id": 4})", 1, 0, false},
           {R"({"count": "many", "product_overrides": "  "})", 1, 0, false},
           {R"({"count": "3", "product_overrides": "[{\"type\": \"egg\", \"price_per_unit\": \"0.4\"}, 7]",
                "animals": null, "animal": {"id": 4, "name_common": "Hen"}})", 3, 1, true},
           {R"({"count": 2.9, "product_overrides": [{"type": "milk"}], "animals": "not an object"})", 2, 1, false},
       }) {
    SCOPED_TRACE(c.json);
    const GardenAnimal g = GardenAnimalModel::fromSupabase(J(c.json));
    EXPECT_EQ(g.count, c.count);
    EXPECT_EQ(g.status, "alive");
    EXPECT_EQ(g.productOverrides.size(), c.overrides);
    EXPECT_EQ(g.animal.has_value(), c.hasAnimal);
  }
  const GardenAnimal priced = GardenAnimalModel::fromSupabase(
      J(R"({"product_overrides": [{"type": "egg", "price_per_unit": "0.4"}], "last_edit": "2025-05-01T08:00:00Z", "created_at": "soon"})"));
  EXPECT_EQ(priced.productOverrides[0].pricePerUnit, 0.4);
  EXPECT_EQ(priced.lastEdit, DateTime::utc(2025, 5, 1, 8));
  EXPECT_FALSE(priced.createdAt);
}

struct AnimalFixture {
  AnimalFixture() {
    declareEmbeddedBackendTables(*backend);
    bob = run(backend->auth().signUp("bob@example.org", "secret-2")).user->id;
    bobGarden = run(backend->from("gardens").insert(Json{{"name", "Bob's"}}).select().single())["id"].get<std::int64_t>();
    run(backend->auth().signUp("alice@example.org", "secret-1"));
    garden = run(backend->from("gardens").insert(Json{{"name", "Alice's"}}).select().single())["id"].get<std::int64_t>();
    QuerySpec seed;
    seed.table = "animals";
    seed.action = QuerySpec::Action::insert;
    seed.values = J(R"([{"id": 1, "name_common": "Goat", "animal_type": "M"},
                        {"id": 2, "name_common": "Hen", "products": [{"type": "egg", "amount_per_year": 250}]},
                        {"id": 3, "name_latin": "Apis mellifera"},
                        {"id": 4, "name_common": "Duck"}])");
    CallContext service;
    service.service = true;
    backend->query(service, seed);
    watch = repo->changes().listen([this](const std::int64_t& g) { announced.push_back(g); });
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
  GardenAnimal hens(std::int64_t gardenId) {
    GardenAnimal g;
    g.gardenId = gardenId;
    g.animalId = 2;
    g.count = 5;
    g.nickname = "The girls";
    return g;
  }

  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::shared_ptr<AnimalRepositorySupabaseImpl> catalogue =
      std::make_shared<AnimalRepositorySupabaseImpl>(backend, std::make_shared<LanguageService>());
  std::shared_ptr<GardenAnimalRepositorySupabaseImpl> repo = std::make_shared<GardenAnimalRepositorySupabaseImpl>(backend);
  std::vector<std::int64_t> announced;
  Subscription watch;
  std::string bob;
  std::int64_t garden = 0, bobGarden = 0;
};

TEST(AnimalRepository, TheCatalogueIsOrderedAndMatchedOnTheAnswer) {
  AnimalFixture f;
  const auto all = f.run(f.catalogue->getAll());
  ASSERT_TRUE(all);
  std::vector<std::int64_t> ids;
  for (const Animal& a : *all) ids.push_back(a.id);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 1, 4, 3})) << "by common name from Z to A, no name last";
  EXPECT_EQ((*all)[0].products.size(), 1u);

  const auto hen = f.run(f.catalogue->getOneById(2));
  ASSERT_TRUE(hen);
  EXPECT_EQ(hen->name_common, "Hen");
  const auto missing = f.run(f.catalogue->getOneById(99));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind(), DBFailure::Kind::NotFoundFailure);
  EXPECT_EQ(missing.error().text(), "animal id 99");

  f.backend->setUnreachable(true);
  LogCapture log;
  EXPECT_EQ(f.run(f.catalogue->getAll()).error().kind(), DBFailure::Kind::UnexpectedWithMessageFailure);
  EXPECT_TRUE(log.has("AnimalRepository.getAll failed", LogLevel::error));
}

// A local zone away from UTC for the test's length, so that a time written without its zone shows.
class AwayFromUtc {
 public:
  AwayFromUtc() : previous_(std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt) {
    setenv("TZ", "America/Los_Angeles", 1);
    tzset();
  }
  ~AwayFromUtc() {
    if (previous_) setenv("TZ", previous_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  AwayFromUtc(const AwayFromUtc&) = delete;
  AwayFromUtc& operator=(const AwayFromUtc&) = delete;

 private:
  std::optional<std::string> previous_;
};

TEST(AnimalRepository, GardenAnimalWritesAreAnnouncedAndUpdatesStampUtc) {
  AwayFromUtc zone;
  AnimalFixture f;
  const auto stored = f.run(f.repo->insert(f.hens(f.garden)));
  ASSERT_TRUE(stored);
  ASSERT_TRUE(stored->animal);
  EXPECT_EQ(stored->animal->name_common, "Hen");
  f.time.flush();
  EXPECT_EQ(f.announced, std::vector<std::int64_t>{f.garden}) << "one event for the insert";

  f.time.advance(1h);
  GardenAnimal changed = *stored;
  changed.count = 7;
  ASSERT_TRUE(f.run(f.repo->update(changed)));
  const Json row = f.run(f.backend->from("gardenanimals").select("count, last_edit").eq("id", *stored->id).single());
  EXPECT_EQ(row["count"], 7);
  const std::string lastEdit = row["last_edit"].get<std::string>();
  const auto parsed = DateTime::parse(lastEdit);
  ASSERT_TRUE(parsed) << lastEdit;
  EXPECT_TRUE(parsed->isUtc()) << "written with its zone: " << lastEdit;
  EXPECT_LE(std::abs((parsed->difference(DateTime::now())).count()), std::chrono::microseconds(2s).count()) << lastEdit;

  const auto list = f.run(f.repo->getForGarden(f.garden));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front().count, 7);

  f.announced.clear();
  ASSERT_TRUE(f.run(f.repo->remove(999)));
  f.time.flush();
  EXPECT_TRUE(f.announced.empty()) << "no row deleted: nothing announced";
  ASSERT_TRUE(f.run(f.repo->remove(*stored->id)));
  f.time.flush();
  EXPECT_EQ(f.announced, std::vector<std::int64_t>{f.garden});
  GardenAnimal noId = f.hens(f.garden);
  EXPECT_EQ(f.run(f.repo->update(noId)).error().kind(), DBFailure::Kind::UpdateFailure);
}

TEST(AnimalRepository, ASecondUserWritesNoAnimalsOfAnothersGarden) {
  AnimalFixture f;
  LogCapture log;
  const auto intruding = f.run(f.repo->insert(f.hens(f.bobGarden)));
  ASSERT_FALSE(intruding);
  EXPECT_EQ(intruding.error().kind(), DBFailure::Kind::InsertFailure);
  EXPECT_TRUE(log.has("GardenAnimalRepository.insert failed", LogLevel::error));

  const auto mine = f.run(f.repo->insert(f.hens(f.garden))).value();
  f.run(f.backend->auth().signInWithPassword("bob@example.org", "secret-2"));
  GardenAnimal hijack = mine;
  hijack.count = 99;
  EXPECT_TRUE(f.run(f.repo->update(hijack))) << "an update that matches no row succeeds";
  EXPECT_TRUE(f.run(f.repo->remove(*mine.id)));
  EXPECT_TRUE(f.run(f.repo->getForGarden(f.garden)).value().empty()) << "bob sees none of alice's animals";

  f.run(f.backend->auth().signInWithPassword("alice@example.org", "secret-1"));
  const auto kept = f.run(f.repo->getForGarden(f.garden)).value();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].count, 5);
}

}  // namespace
}  // namespace grv
