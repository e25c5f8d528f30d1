// The plant of the day: the device's copy first, the backend otherwise, a retry button after a
// failure, one request for a double tap, and nothing published after close.
#include "app/2_application/day_plant/day_plant_cubit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <deque>

#include "app/3_domain/repositories/day_plants_repository.h"
#include "platform/backend/backend_test_support.h"

namespace grv {
namespace {

using DayPlantAnswer = Result<DayPlant, DBFailure>;

DayPlant dayPlantWithId(std::int64_t plantId) {
  Plant plant;
  plant.id = plantId;
  DayPlant day;
  day.id = plantId * 10;
  day.startDate = DateTime::utc(2025, 6, 1);
  day.plant = PlantRef(std::move(plant));
  return day;
}

// The cache answers at once; backend requests wait until the test answers them.
class HeldDayPlants final : public DayPlantsRepository {
 public:
  DayPlantAnswer cached = fail(DBFailure::notFound());
  std::deque<Completion<DayPlantAnswer>> requests;
  int backendCalls = 0;
  void get(Completion<DayPlantAnswer> done) override {
    ++backendCalls;
    requests.push_back(std::move(done));
  }
  void getCached(Completion<DayPlantAnswer> done) override { done(cached); }
  void answer(DayPlantAnswer a) {
    auto done = std::move(requests.front());
    requests.pop_front();
    done(std::move(a));
  }
};

struct DayPlantFixture {
  FakeScheduler time;
  std::shared_ptr<HeldDayPlants> repo = std::make_shared<HeldDayPlants>();
  std::shared_ptr<DayPlantCubit> cubit;
  int published = 0;
  Subscription sub;
  DayPlantFixture() { time.install(); }
  void make() {
    cubit = std::make_shared<DayPlantCubit>(repo);
    sub = cubit->stream().listen([this](const DayPlantState&) { ++published; });
    settle();
  }
  void settle() {
    for (int i = 0; i < 10; ++i) {
      QCoreApplication::processEvents();
      time.flush();
    }
  }
  std::optional<std::int64_t> shownPlant() const {
    if (!cubit->state().dayPlant) return std::nullopt;
    return cubit->state().dayPlant->plant->id;
  }
};

TEST(DayPlantCubit, ACurrentCachedPlantIsShownWithoutAskingTheBackend) {
  DayPlantFixture f;
  f.repo->cached = dayPlantWithId(7);
  f.make();
  EXPECT_EQ(f.shownPlant(), 7);
  EXPECT_FALSE(f.cubit->state().failure);
  EXPECT_EQ(f.repo->backendCalls, 0);
}

TEST(DayPlantCubit, ARetryClearsTheFailureFirstAndADoubleTapSendsOneRequest) {
  DayPlantFixture f;
  f.make();
  ASSERT_EQ(f.repo->backendCalls, 1);
  f.repo->answer(fail(DBFailure::noInternet()));
  f.settle();
  EXPECT_TRUE(f.cubit->state().failure);
  EXPECT_FALSE(f.shownPlant());

  spawn(f.cubit->load());
  spawn(f.cubit->load());  // tapped twice
  f.settle();
  EXPECT_FALSE(f.cubit->state().failure) << "the spinner shows again";
  EXPECT_EQ(f.repo->backendCalls, 2);
  f.repo->answer(dayPlantWithId(3));
  f.settle();
  EXPECT_EQ(f.shownPlant(), 3);

  // A later failure never replaces a plant once shown.
  spawn(f.cubit->load());
  f.settle();
  f.repo->answer(fail(DBFailure::noInternet()));
  f.settle();
  EXPECT_EQ(f.shownPlant(), 3);
  EXPECT_FALSE(f.cubit->state().failure);
}

TEST(DayPlantCubit, AHolderClosedWhileItLoadsPublishesNothing) {
  DayPlantFixture f;
  f.make();
  const int before = f.published;
  f.cubit->close();
  f.repo->answer(dayPlantWithId(3));
  f.settle();
  EXPECT_EQ(f.published, before);
  EXPECT_FALSE(f.shownPlant());
  testing::runTask(f.cubit->load(), &f.time);  // a closed holder loads nothing
  EXPECT_EQ(f.repo->backendCalls, 1);
}

}  // namespace
}  // namespace grv
