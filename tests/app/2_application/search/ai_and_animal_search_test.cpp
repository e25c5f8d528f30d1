// The assistant's answer with catalogue matches; the animal catalogue search with its slider
// bounds; the animals of the user's gardens.
#include <gtest/gtest.h>

#include "app/2_application/ai_search/ai_search_cubit.h"
#include "app/2_application/animal_search/animal_search_cubit.h"
#include "tests/app/2_application/search/search_state_test_support.h"
#include "tests/log_capture_support.h"

namespace grv {
namespace {

using searchtest::settleSearch;

AiPlantRecommendation recommendationOf(std::string latin) {
  AiPlantRecommendation r;
  r.latin = std::move(latin);
  return r;
}

TEST(AiSearchCubit, ResolvesEveryRecommendationAtOnceByItsTrimmedLowerCaseLatinName) {
  FakeScheduler time;
  time.install();
  auto repo = std::make_shared<searchtest::ScriptedPlantRepository>();
  repo->catalogue = {Plant(1, "Hazel", "corylus avellana")};
  repo->hold = true;
  auto cubit = std::make_shared<AiSearchCubit>(repo);
  cubit->markLoading();
  AiSearchResult result;
  result.interpretation = "nut hedge";
  result.recommendations = {recommendationOf("  Corylus Avellana "), recommendationOf("Unknown plantus")};
  bool done = false;
  spawnFn([&]() -> Task<void> {
    co_await cubit->setResult(result);
    done = true;
  });
  settleSearch(time);
  EXPECT_EQ(repo->pending.size(), 2u);  // both asked before any answer
  EXPECT_EQ(cubit->state().status, AiSearchStatus::loading);
  EXPECT_EQ(cubit->state().interpretation, "nut hedge");
  cubit->clear();  // the later ready state still replaces the cleared one
  repo->answerAll();
  settleSearch(time);
  ASSERT_TRUE(done);
  EXPECT_EQ(cubit->state().status, AiSearchStatus::ready);
  ASSERT_EQ(cubit->state().recommendations.size(), 2u);
  ASSERT_TRUE(cubit->state().recommendations[0].plant);
  EXPECT_EQ(cubit->state().recommendations[0].plant->id, 1);
  EXPECT_FALSE(cubit->state().recommendations[1].plant);
  EXPECT_TRUE(cubit->state().hasContent());

  cubit->markAdded("unknown PLANTUS", Plant(7, "Added", "Unknown plantus"));
  EXPECT_EQ(cubit->state().recommendations[1].plant->id, 7);
  const auto before = cubit->state();
  cubit->markAdded("nothing like it", Plant(8, "x", "x"));
  EXPECT_EQ(cubit->state(), before);
}

TEST(AiSearchCubit, AnEmptyAnswerEndsReadyWithoutContent) {
  FakeScheduler time;
  time.install();
  auto cubit = std::make_shared<AiSearchCubit>(std::make_shared<searchtest::ScriptedPlantRepository>());
  spawnFn([&]() -> Task<void> {
    AiSearchResult empty;
    co_await cubit->setResult(std::move(empty));
  });
  settleSearch(time);
  EXPECT_EQ(cubit->state().status, AiSearchStatus::ready);
  EXPECT_FALSE(cubit->state().hasContent());
  cubit->markError();
  EXPECT_EQ(cubit->state().status, AiSearchStatus::error);
}

class ScriptedAnimalCatalogue final : public AnimalRepository {
 public:
  std::vector<Animal> catalogue;
  std::optional<DBFailure> failure;
  int loads = 0;
  bool hold = false;  // the answer waits for answer()
  std::function<void()> held;
  void getAll(Completion<Result<std::vector<Animal>, DBFailure>> done) override {
    ++loads;
    auto reply = [this, done] {
      if (failure) return done(std::unexpected(*failure));
      done(catalogue);
    };
    if (hold) {
      held = reply;
    } else {
      reply();
    }
  }
  void answer() { held(); }
  void getOneById(std::int64_t, Completion<Result<Animal, DBFailure>> done) override {
    done(std::unexpected(DBFailure::notFound()));
  }
};

Animal searchAnimalOf(std::int64_t id, std::string name) { return Animal(id, std::move(name), "Latin " + std::to_string(id)); }

TEST(AnimalSearchState, SliderBoundsComeFromTheCatalogueOrTheirFallbacks) {
  AnimalSearchState empty;
  EXPECT_DOUBLE_EQ(empty.maxRangeBound(), 100);
  EXPECT_DOUBLE_EQ(empty.maxStableBound(), 20);
  EXPECT_DOUBLE_EQ(empty.maxFeedCostBound(), 1000);
  EXPECT_EQ(empty.maxLaborHoursBound(), 100);

  AnimalSearchState loaded;
  Animal a = searchAnimalOf(1, "Hen");
  a.labor_minutes_per_year = 90;
  a.range_size_m2 = 10;
  a.stable_size_m2 = 0;  // not above 0: the fallback stays
  Animal b = searchAnimalOf(2, "Duck");
  b.labor_minutes_per_year = 61;
  b.range_size_m2 = 25.5;
  b.feed_cost_per_year = 40;
  loaded.all = {a, b, searchAnimalOf(3, "Goose")};
  EXPECT_DOUBLE_EQ(loaded.maxRangeBound(), 25.5);
  EXPECT_DOUBLE_EQ(loaded.maxStableBound(), 20);
  EXPECT_DOUBLE_EQ(loaded.maxFeedCostBound(), 40);
  EXPECT_EQ(loaded.maxLaborHoursBound(), 2);
}

TEST(AnimalSearchCubit, LoadsOnceFiltersInMemoryAndRetriesAFailedLoad) {
  FakeScheduler time;
  time.install();
  CapturedLog log;
  auto repo = std::make_shared<ScriptedAnimalCatalogue>();
  Animal hen = searchAnimalOf(1, "Hen");
  hen.subtitle_common = "Bantam";
  hen.animal_type = "poultry";
  hen.overall_rating_zd = 2.9;
  Animal goat = searchAnimalOf(2, "Goat");
  goat.name_latin = "capra hircus";
  goat.animal_type = "mammal";
  goat.overall_rating_zd = 4;
  goat.stable_size_m2 = 6;
  repo->catalogue = {hen, goat, searchAnimalOf(3, "Unrated")};
  repo->failure = DBFailure::unexpectedWithMessage("offline");
  auto cubit = std::make_shared<AnimalSearchCubit>(repo);

  spawnFn([&]() -> Task<void> { co_await cubit->ensureLoaded(); });
  settleSearch(time);
  EXPECT_EQ(cubit->state().status, AnimalSearchStatus::failure);
  EXPECT_EQ(log.matching("AnimalSearchCubit.load failed").size(), 1u);
  repo->failure.reset();
  spawnFn([&]() -> Task<void> { co_await cubit->ensureLoaded(); });
  settleSearch(time);
  EXPECT_EQ(cubit->state().status, AnimalSearchStatus::success);
  spawnFn([&]() -> Task<void> { co_await cubit->ensureLoaded(); });
  settleSearch(time);
  EXPECT_EQ(repo->loads, 2);

  auto names = [&] {
    std::vector<std::int64_t> out;
    for (const auto& a : cubit->state().filtered) out.push_back(a.id);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::int64_t>{1, 2, 3}));
  SearchFilterAnimals filter;
  filter.name = "  CAPRA ";
  cubit->filterChanged(filter);
  EXPECT_EQ(names(), (std::vector<std::int64_t>{2}));
  filter.name = "bantam";
  cubit->filterChanged(filter);
  EXPECT_EQ(names(), (std::vector<std::int64_t>{1}));
  filter = SearchFilterAnimals{};
  filter.minOverallRating = 3;  // 2.9 and no rating fail
  cubit->filterChanged(filter);
  EXPECT_EQ(names(), (std::vector<std::int64_t>{2}));
  filter = SearchFilterAnimals{};
  filter.maxStableSize = 5;  // without a stable size passes
  filter.animalTypes = {"poultry", "mammal"};
  cubit->filterChanged(filter);
  EXPECT_EQ(names(), (std::vector<std::int64_t>{1}));
  cubit->resetFilter();
  EXPECT_EQ(names(), (std::vector<std::int64_t>{1, 2, 3}));
}

TEST(AnimalSearchCubit, AHolderClosedMidLoadPublishesNothing) {
  FakeScheduler time;
  time.install();
  auto repo = std::make_shared<ScriptedAnimalCatalogue>();
  repo->catalogue = {searchAnimalOf(1, "Hen")};
  repo->hold = true;
  auto cubit = std::make_shared<AnimalSearchCubit>(repo);
  int published = 0;
  auto sub = cubit->stream().listen([&](const AnimalSearchState&) { ++published; });
  spawnFn([&]() -> Task<void> { co_await cubit->load(); });
  settleSearch(time);
  EXPECT_EQ(published, 1);  // loading
  cubit->close();
  repo->answer();
  settleSearch(time);
  EXPECT_EQ(published, 1);
  EXPECT_EQ(cubit->state().status, AnimalSearchStatus::loading);
}

class ScriptedGardenAnimals final : public GardenAnimalRepository {
 public:
  std::map<std::int64_t, int> counts;  // garden -> animals; a missing garden fails
  std::vector<std::int64_t> asked;
  std::deque<std::function<void()>> pending;
  void getForGarden(std::int64_t gardenId, Completion<Result<std::vector<GardenAnimal>, DBFailure>> done) override {
    asked.push_back(gardenId);
    pending.push_back([this, gardenId, done] {
      if (!counts.contains(gardenId)) return done(std::unexpected(DBFailure::unexpected()));
      std::vector<GardenAnimal> animals(static_cast<std::size_t>(counts[gardenId]));
      for (std::size_t i = 0; i < animals.size(); ++i) animals[i].animalId = gardenId * 10 + static_cast<std::int64_t>(i);
      done(animals);
    });
  }
  void insert(GardenAnimal a, Completion<Result<GardenAnimal, DBFailure>> done) override { done(a); }
  void update(GardenAnimal, Completion<Result<void, DBFailure>> done) override { done({}); }
  void remove(std::int64_t, Completion<Result<void, DBFailure>> done) override { done({}); }
  std::shared_ptr<void> watchChanges(std::function<void(std::int64_t)>) override { return nullptr; }
};

TEST(GardenAnimalsCubit, AsksEveryGardenAtOnceAndJoinsThemInTheGardensOrder) {
  FakeScheduler time;
  time.install();
  auto repo = std::make_shared<ScriptedGardenAnimals>();
  repo->counts = {{1, 2}, {3, 1}};  // garden 2 fails
  auto cubit = std::make_shared<GardenAnimalsCubit>(repo);
  Garden noId;
  std::vector<Garden> gardens(4);
  gardens[0].id = 3;
  gardens[1] = noId;
  gardens[2].id = 2;
  gardens[3].id = 1;
  spawnFn([&]() -> Task<void> { co_await cubit->load(gardens); });
  settleSearch(time);
  EXPECT_EQ(repo->asked, (std::vector<std::int64_t>{3, 2, 1}));
  EXPECT_EQ(cubit->state().status, GardenAnimalsStatus::loading);
  while (!repo->pending.empty()) {  // answered last to first
    auto last = std::move(repo->pending.back());
    repo->pending.pop_back();
    last();
  }
  settleSearch(time);
  EXPECT_EQ(cubit->state().status, GardenAnimalsStatus::success);
  std::vector<std::pair<std::int64_t, std::int64_t>> entries;
  for (const auto& e : cubit->state().entries) entries.emplace_back(*e.garden.id, e.animal.animalId);
  EXPECT_EQ(entries, (std::vector<std::pair<std::int64_t, std::int64_t>>{{3, 30}, {1, 10}, {1, 11}}));
}

}  // namespace
}  // namespace grv
