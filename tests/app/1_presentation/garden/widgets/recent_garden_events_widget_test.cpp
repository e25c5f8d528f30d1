// A garden's recent plant events on the embedded backend: newest first, known types by their
// text and unknown ones raw, each plant loaded once (one that fails is asked again by its next
// event and shown as unknown), a failed read shows "no events", and a tap on a known plant's
// picture opens the plant pages of the loaded plants at that plant.
#include "app/1_presentation/garden/widgets/events/recent_garden_events_widget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

#include "app/1_presentation/routes/router.h"
#include "app/2_application/result/result_cubit.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/usecases/get_plant_by_id.h"
#include "app/4_infrastructure/repositories/garden_public_side_support.h"
#include "app/4_infrastructure/repositories/recent_garden_events_repository.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

// The catalogue: plant 4 is known, every other id fails; each call is noted.
class CountingPlantLoader final : public GetPlantById {
 public:
  std::vector<std::int64_t> calls;
  void call(std::int64_t plantId, Completion<Result<Plant, DBFailure>> done) override {
    calls.push_back(plantId);
    if (plantId != 4) return done(std::unexpected(DBFailure::plantNotFound()));
    done(Plant(4, "Apple", "Malus domestica"));
  }
};

struct RecentEventsFixture : ::testing::Test, publictest::PublicSide {
  std::shared_ptr<CountingPlantLoader> plants = std::make_shared<CountingPlantLoader>();
  std::shared_ptr<ResultCubit> results = std::make_shared<ResultCubit>();
  AppRouter router{[] { return true; }};
  std::int64_t gardenId = 0;
  std::unique_ptr<RecentGardenEventsWidget> view;

  void SetUp() override {
    router.setAnimationsEnabled(false);
    (void)router.replaceAllByPath("/");
    account("fern");
    gardenId = garden("Orchard");
    const Json apple = plantIn(4, "Old apple");
    const Json unknown = plantIn(9, "");
    event(apple, "blossom_start", 25, "Full of bees");
    event(apple, "pruning", 24);
    event(unknown, "fruit_start", 23);
    event(apple, "mulching", 22);
    event(unknown, "fruit_end", 21);
  }
  void TearDown() override {
    view.reset();
    results->close();
  }
  Json plantIn(std::int64_t plantId, const char* nickname) {
    Json row = {{"garden_id", gardenId}, {"plant_id", plantId}};
    if (*nickname) row["nickname"] = nickname;
    return run(backend->from("gardenPlants").insert(row).select("id").single())["id"];
  }
  void event(const Json& gardenPlant, const char* type, int day, const char* note = "") {
    Json row = {{"gardenplant_id", gardenPlant}, {"type", type}, {"event_date", QStringLiteral("2026-05-%1T10:00:00Z").arg(day).toStdString()}};
    if (*note) row["note"] = note;
    (void)run(backend->from("gardenPlant_events").insert(row).execute());
  }
  void open() {
    RecentGardenEventsWidget::Deps deps;
    deps.events = std::make_shared<RecentGardenEventsRepository>(backend);
    deps.plants = plants;
    deps.results = results;
    deps.router = &router;
    deps.scheduler = &time;
    view = std::make_unique<RecentGardenEventsWidget>(deps, gardenId, 10, false);
    view->resize(600, 900);
    view->show();
    for (int i = 0; i < 10 && view->isLoading(); ++i) accounttest::settle(time);
  }
  std::vector<QString> column(const char* name) const {
    std::vector<QString> out;
    for (QWidget* row : view->findChildren<QWidget*>("recentEvents.row")) {
      auto* label = row->findChild<QLabel*>(name);
      out.push_back(label ? label->text() : QString());
    }
    return out;
  }
};

TEST_F(RecentEventsFixture, RowsShowTheEventsNewestFirstWithEachPlantLoadedOnce) {
  open();
  ASSERT_FALSE(view->isLoading());
  EXPECT_EQ(column("recentEvents.type"),
            (std::vector<QString>{qtr("tBlossomStart"), qtr("tPruning"), qtr("tFruitStart"), "mulching", qtr("tFruitEnd")}))
      << "unknown types raw";
  EXPECT_EQ(column("recentEvents.plant"),
            (std::vector<QString>{"Apple", "Apple", qtr("tUnknownPlant"), "Apple", qtr("tUnknownPlant")}));
  EXPECT_EQ(column("recentEvents.date")[0], "25.05.2026");
  EXPECT_EQ(column("recentEvents.note")[0], "Full of bees");
  EXPECT_EQ(column("recentEvents.nickname")[1], "Old apple");
  EXPECT_EQ(plants->calls, (std::vector<std::int64_t>{4, 9, 9})) << "a found plant once; a failed one asked again";
  EXPECT_EQ(view->loadedPlantIds(), (std::vector<std::int64_t>{4}));
  EXPECT_EQ(view->findChildren<QWidget*>("recentEvents.unknownTile").size(), 2) << "grey tiles for the unknown plant";
  EXPECT_EQ(recentEventTypeOf("blossom_end")->icon, std::string("blossom"));
  EXPECT_EQ(recentEventTypeOf("mulching"), nullptr);
}

TEST_F(RecentEventsFixture, ATapOnAKnownPlantOpensThePlantPagesAtIt) {
  open();
  const auto tiles = view->findChildren<QWidget*>(QRegularExpression("^tappable\\.recentEvents\\.tile\\."));
  ASSERT_EQ(tiles.size(), 3) << "the known plant's events";
  QWidget* tile = tiles.front();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tile, &press);
  QCoreApplication::sendEvent(tile, &release);
  accounttest::settle(time);
  ASSERT_NE(router.current(), nullptr);
  EXPECT_EQ(router.current()->name, "DetailsRouteWithRouteView");
  EXPECT_NE(router.currentPage()->property("routeArgs").toString().indexOf("currentPlantIndex: 0"), -1);
  ASSERT_TRUE(results->state().plant.has_value());
  EXPECT_EQ(results->state().plant->id, 4);
}

TEST_F(RecentEventsFixture, AFailedReadShowsNoEvents) {
  backend->failNext("gp_events_view_private", 1);
  open();
  EXPECT_EQ(view->eventCount(), 0);
  auto* empty = view->findChild<QLabel*>("recentEvents.empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->text(), qtr("NO_RECENT_EVENTS"));
}

}  // namespace
}  // namespace grv
