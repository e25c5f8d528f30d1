// The gardens overview headless: the rebuild rule, the list in one or two columns, cards and
// tiles, the footer's counts, one failure message per episode, adding a garden, and the garden
// area's bottom bar through the app's router.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/navigation/responsive_main_scaffold.h"
#include "app/1_presentation/core/ui_mode_app_settings.h"
#include "app/1_presentation/garden/screens/garden_pages.h"
#include "app/1_presentation/garden/widgets/business_garden_card.h"
#include "app/1_presentation/garden/widgets/garden_list_item.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/3_domain/entities/future_mode_provider.h"
#include "app/services/connectivity_service.h"
#include "event_loop_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "tests/app/1_presentation/core/navigation/navigation_support.h"
#include "tests/app/2_application/garden_bloc/garden_bloc_support.h"

namespace grv {
namespace {

using gardenbloctest::gardenNamed;
using gardenbloctest::plantIn;
using Names = std::vector<std::string>;

// ---- the rebuild rule ----

GardenListLoaded overviewList(std::vector<Garden> gardens) {
  GardenListLoaded list;
  list.gardens = std::move(gardens);
  return list;
}

TEST(OverviewBuildWhen, ComparesTheShownFieldsSelectionExpansionAndSearch) {
  const GardenListLoaded base = overviewList({gardenNamed(1, "Moss"), gardenNamed(2, "Fern")});
  struct Case {
    const char* name;
    std::function<void(GardenListLoaded&)> change;
    bool rebuild;
  };
  auto first = [](std::function<void(Garden&)> f) { return [f](GardenListLoaded& l) { f(l.gardens[0]); }; };
  const std::vector<Case> cases = {
      {"nothing shown changed", [](GardenListLoaded&) {}, false},
      {"soil values only", first([](Garden& g) { g.soilType = SoilType::T; g.phValue = 7.5; }), false},
      {"one garden more", [](GardenListLoaded& l) { l.gardens.push_back(gardenNamed(3, "Oak")); }, true},
      {"id", first([](Garden& g) { g.id = 9; }), true},
      {"name", first([](Garden& g) { g.name = "Moss 2"; }), true},
      {"plant count", first([](Garden& g) { g.gardenPlants.push_back(plantIn(1, 5)); }), true},
      {"garden type", first([](Garden& g) { g.gardenType = GardenType::orchard; }), true},
      {"cover", first([](Garden& g) { g.coverImageUrl = "covers/1.jpg"; }), true},
      {"zone", first([](Garden& g) { g.hardinessZone = 8; }), true},
      {"active flag", first([](Garden& g) { g.isActive = false; }), true},
      {"country", first([](Garden& g) { g.countryCode = "AT"; }), true},
      {"postal code", first([](Garden& g) { g.postalCode = "1010"; }), true},
      {"award count", first([](Garden& g) { g.unlockedAwards = {"first_tree"}; }), true},
      {"selection", [](GardenListLoaded& l) { l.selectedGarden = l.gardens[1]; }, true},
      {"expanded set grew", [](GardenListLoaded& l) { l.expandedGardenIds.insert(1); }, true},
      {"search result", [](GardenListLoaded& l) { l.searchFilteredGardenPlants[1] = {plantIn(1, 5)}; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GardenListLoaded next = base;
    c.change(next);
    EXPECT_EQ(overviewBuildWhen(GardenState(base), GardenState(next)), c.rebuild);
  }
  GardenListLoaded expanded = base;
  expanded.expandedGardenIds = {1, 2};
  GardenListLoaded fewer = expanded;
  fewer.expandedGardenIds = {1};
  EXPECT_TRUE(overviewBuildWhen(GardenState(expanded), GardenState(fewer))) << "a collapsed garden";
  EXPECT_FALSE(overviewBuildWhen(GardenState(expanded), GardenState(expanded)));
  EXPECT_FALSE(overviewBuildWhen(GardenState(base), GardenState(GardenCreatedSuccessfully{gardenNamed(3, "New")})));
  EXPECT_TRUE(overviewBuildWhen(GardenState(NewGardenLoading{}), GardenState(base)));
  EXPECT_TRUE(overviewBuildWhen(GardenState(GardenListEmpty{}), GardenState(GardenListEmpty{})));
  EXPECT_TRUE(overviewBuildWhen(GardenState(base), GardenState(GardenFailure{DBFailure::noInternet()})));
}

// ---- the page ----

struct OverviewFixture : gardenbloctest::GardenBlocFixture {
  navtest::RailPrefs prefs;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time).release()};
  std::shared_ptr<ConnectivityService> connectivityService;
  std::shared_ptr<ConnectivityCubit> connectivity;
  std::shared_ptr<FutureModeProvider> futureMode = std::make_shared<FutureModeProvider>();
  AppSettings settings;
  AppRouter router{[] { return true; }};
  int addDialogs = 0;
  QWidget window;
  GardenPages* page = nullptr;
  ui::OverlayHost* host = nullptr;

  void SetUp() override {
    GardenBlocFixture::SetUp();
    connectivityService = ConnectivityService::create(backend, nullptr, time);
    connectivity = std::make_shared<ConnectivityCubit>(nullptr, connectivityService);
    router.setAnimationsEnabled(false);
    ASSERT_TRUE(router.replaceAllByPath("/garden").value());
    window.setProperty("grv.router", QVariant::fromValue<void*>(static_cast<Router*>(&router)));
  }
  void TearDown() override {
    delete host;
    connectivity->close();
    futureMode->dispose();
    GardenBlocFixture::TearDown();
  }

  void open(int width = 1300, std::shared_ptr<UserCubit> reader = nullptr) {
    GardenPagesDeps deps;
    deps.gardens = bloc;
    deps.settings = &settings;
    deps.users = reader ? reader : users;
    deps.futureMode = futureMode;
    deps.connectivity = connectivity;
    deps.appBar.router = &router;
    deps.appBar.locator = &locator;
    deps.appBar.users = users;
    deps.appBar.connectivity = connectivity;
    deps.appBar.futureMode = futureMode;
    deps.appBar.settings = &settings;
    deps.openAddGardenModal = [this](QWidget*) { ++addDialogs; };
    page = new GardenPages(deps);
    host = new ui::OverlayHost(page, time, &window);
    resize(width);
    window.show();
    settle();
  }
  void resize(int width) {
    window.resize(width, 800);
    host->resize(width, 800);
    settle();
  }
  void settle() { accounttest::settle(time); }
  void online(bool on) {
    backend->setUnreachable(!on);
    (void)connectivityService->probe();
    spinUntil([&] { return connectivity->hasInternetAccess() == on; });
  }
  template <class W>
  std::vector<W*> shown() const {
    std::vector<W*> out;  // by dynamic_cast: the garden widgets have no meta-object of their own
    for (QWidget* child : page->findChildren<QWidget*>())
      if (auto* w = dynamic_cast<W*>(child); w && w->isVisibleTo(page)) out.push_back(w);
    return out;
  }
  QString text(const char* id) const {
    auto* label = qobject_cast<QLabel*>(ui::findBySemanticsId(page, id));
    return label ? label->text() : QString("<none>");
  }
  QAbstractButton* button(const char* id) const {
    return qobject_cast<QAbstractButton*>(ui::findBySemanticsId(page, id));
  }
};

TEST_F(OverviewFixture, ShowsTheDeliveredGardensInOrderWithTheFooterCounts) {
  open();
  EXPECT_NE(ui::findBySemanticsId(page, "gardens.empty"), nullptr) << "no list yet: the empty view";
  Garden game = gardenNamed(3, "Survival", {plantIn(3, 31), plantIn(3, 32)});
  game.survivalRunId = "run-1";
  add(WatchAllGardensEvent{GardenAccessScope::own, std::nullopt});
  EXPECT_TRUE(page->showsLoading()) << "a restarted stream: only the progress ring";
  repo->push({gardenNamed(2, "Fern", {plantIn(2, 21)}), gardenNamed(1, "Moss", {plantIn(1, 11), plantIn(1, 12)}), game});
  settle();
  EXPECT_FALSE(page->showsLoading());
  const auto cards = shown<BusinessGardenCard>();
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0]->garden().name, "Fern") << "as delivered, not sorted";
  EXPECT_EQ(text("gardens.totals"), "Gardens: 2   |   Plants: 5") << "the game garden's plants count, the garden not";
  EXPECT_EQ(text("gardens.card.1.entries").right(1), "2");
  // The add button of the footer is the onboarding tour's create-garden target.
  ASSERT_NE(button("gardens.create"), nullptr);
  EXPECT_EQ(button("gardens.create")->accessibleName(), "New garden");
}

TEST_F(OverviewFixture, TwoColumnsFrom700PixelsGardensAlternating) {
  open(1300);
  showList({gardenNamed(1, "A")});
  auto columns = [&] {  // by garden id
    std::map<std::int64_t, int> byId;
    for (auto* card : shown<BusinessGardenCard>())
      byId[*card->garden().id] = card->parentWidget()->property("overviewColumn").toInt();
    std::vector<int> out;
    for (const auto& [id, column] : byId) out.push_back(column);
    return out;
  };
  EXPECT_EQ(columns(), (std::vector<int>{0})) << "one garden alone in the left column";
  repo->push({gardenNamed(1, "A"), gardenNamed(2, "B"), gardenNamed(3, "C")});
  settle();
  EXPECT_EQ(columns(), (std::vector<int>{0, 1, 0}));
  EXPECT_NE(page->findChild<QWidget*>("placeholder.GardenSelfSufficiencyPanel"), nullptr) << "a wide row shows the panel";
  const int builds = page->buildCount();
  resize(560);
  EXPECT_GT(page->buildCount(), builds) << "narrower than 700: built again";
  EXPECT_EQ(columns(), (std::vector<int>{0, 0, 0}));
}

TEST_F(OverviewFixture, TheListIsBuiltLazilyAsItIsScrolledAndTheFooterCountsEveryGarden) {
  open(560);
  std::vector<Garden> many;
  for (int i = 1; i <= 60; ++i) many.push_back(gardenNamed(i, "Garden " + std::to_string(i)));
  showList(many);
  EXPECT_EQ(page->builtItems(), GardenPages::kItemBatch);
  EXPECT_EQ(text("gardens.totals"), "Gardens: 60   |   Plants: 0");
  auto* scroll = dynamic_cast<QScrollArea*>(ui::findBySemanticsId(page, "gardens.list"));
  ASSERT_NE(scroll, nullptr);
  for (int round = 0; round < 5 && page->builtItems() < 60; ++round) {
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
  }
  EXPECT_EQ(page->builtItems(), 60);
  EXPECT_EQ(shown<BusinessGardenCard>().size(), 60u);
  EXPECT_EQ(shown<BusinessGardenCard>().back()->garden().name, "Garden 60") << "in the delivered order, before the footer";
}

TEST_F(OverviewFixture, ProfessionalTilesCountAlivePlantsExpandAndOpenTheGarden) {
  settings.setUiMode(UiMode::professional);
  UserPreferences::instance().setMainGardenId("1");
  GardenPlant dead = plantIn(1, 14);
  dead.plantStatus = PlantStatus::dead;
  const Garden moss = gardenNamed(1, "Moss", {plantIn(1, 11, 7, 4), plantIn(1, 12, 7, 5), plantIn(1, 13, 7, 1), dead});
  const Garden fern = gardenNamed(2, "Fern", {plantIn(2, 21), plantIn(2, 22)});
  open();
  showList({moss, fern});
  const auto tiles = shown<GardenListItem>();
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0]->plantsLabel()->text(), "3 (10) Plants") << "alive entries, then their copies";
  EXPECT_EQ(tiles[1]->plantsLabel()->text(), "2 Plants") << "copies equal entries: no parentheses";
  EXPECT_TRUE(tiles[0]->tile()->accessibleName().startsWith(QStringLiteral("⭐ Moss"))) << "the main garden";
  EXPECT_NE(page->findChild<QWidget*>("gardens.item.1.mainStar"), nullptr);
  EXPECT_EQ(page->findChild<QWidget*>("gardens.item.2.mainStar"), nullptr);

  tiles[1]->expandButton()->click();
  settle();
  const auto expanded = shown<GardenListItem>();
  ASSERT_EQ(expanded.size(), 2u);
  EXPECT_FALSE(expanded[0]->expanded());
  EXPECT_TRUE(expanded[1]->expanded()) << "the set of expanded ids lives in the garden holder";

  expanded[1]->tile()->click();
  settle();
  EXPECT_EQ(router.stackNames(), (Names{"GardenDetailRoute"})) << "the tile replaces the overview";
  EXPECT_EQ(router.current()->argsAs<GardenDetailRouteArgs>()->gardenId, 2);
}

TEST_F(OverviewFixture, TheCoverCardPushesTheGardenAndPrefersTheCoverChosenOnTheDevice) {
  Garden moss = gardenNamed(1, "Moss");
  moss.coverImageUrl = "covers/moss.jpg";
  moss.hardinessZone = 7;
  Garden fern = gardenNamed(2, "Fern");
  fern.coverImageUrl = "covers/fern.jpg";
  fern.hardinessZone = 42;
  UserPreferences::instance().setString("garden_cover_2", "assets/photos/chosen.jpg");
  open();
  showList({moss, fern});
  const auto cards = shown<BusinessGardenCard>();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0]->coverReference(), "covers/moss.jpg");
  EXPECT_EQ(cards[1]->coverReference(), "assets/photos/chosen.jpg");
  EXPECT_EQ(hardinessZoneColor(7), QColor::fromRgba(0xFFFCFF7C));
  EXPECT_EQ(hardinessZoneColor(42), QColor(0, 0, 0, 77));
  EXPECT_EQ(countryFlagText("de"), QString::fromUtf8("🇩🇪"));
  EXPECT_EQ(countryFlagText(""), QString());
  cards[0]->click();
  settle();
  EXPECT_EQ(router.stackNames(), (Names{"GardenRoutes", "GardenDetailRoute"})) << "the card pushes";
}

TEST_F(OverviewFixture, OneFailureMessagePerEpisodeAndTheListStays) {
  open();
  const GardenState moss(overviewList({gardenNamed(1, "Moss")}));
  page->onState(moss);
  settle();
  struct Case {
    DBFailure failure;
    const char* text;
  };
  const std::vector<Case> cases = {
      {DBFailure::noInternet(), "tNO_INTERNET_CACHED"},
      {DBFailure::unexpected(), "tUNEXPECTED_ERROR"},
      {DBFailure::update(), "tGENERIC_ERROR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    host->hideSnackbar();
    page->onState(GardenFailure{c.failure});
    settle();
    EXPECT_EQ(host->snackbarText(), qtr(c.text));
    EXPECT_EQ(shown<BusinessGardenCard>().size(), 1u) << "the last list stays on screen";
    host->hideSnackbar();
    page->onState(GardenFailure{DBFailure::noInternet()});
    EXPECT_EQ(host->snackbarText(), QString()) << "the second failure of an episode is not shown";
    page->onState(moss);  // a list ends the episode
  }
  // The retry restarts the watch of the user's own gardens.
  page->onState(GardenFailure{DBFailure::noInternet()});
  ASSERT_TRUE(repo->watchers.empty());
  auto* action = qobject_cast<QAbstractButton*>(ui::findBySemanticsId(host, "overlay.snackbar.action"));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), "Retry");
  action->click();
  settle();
  ASSERT_EQ(repo->watchers.size(), 1u);
  EXPECT_EQ(repo->watchers.back().scope, GardenAccessScope::own);
}

TEST_F(OverviewFixture, AFailureBeforeAnyListShowsTheEmptyViewAndOnlyAnInvisibleMarkOverThePlantSearch) {
  open();
  page->onState(GardenFailure{DBFailure::unexpected()});
  EXPECT_NE(ui::findBySemanticsId(page, "gardens.empty"), nullptr);
  EXPECT_EQ(host->snackbarText(), qtr("tUNEXPECTED_ERROR"));
  host->hideSnackbar();
  page->onState(GardenListEmpty{});
  page->onState(GardenListLoaded{});
  ASSERT_TRUE(router.push(AddPlantsRoute(std::make_shared<const Garden>(gardenNamed(1, "Moss")))).value());
  page->onState(GardenFailure{DBFailure::unexpected()});
  EXPECT_EQ(host->snackbarText(), QString());
  EXPECT_TRUE(page->failureShown()) << "the episode counts as reported";
}

TEST_F(OverviewFixture, AddingAGardenNeedsTheConnectionAndFromTheFooterTheUserRecord) {
  UserCubit::Options options;
  options.scheduler = &time;
  options.locator = &locator;
  auto loading = std::make_shared<UserCubit>(std::make_shared<gardenbloctest::GbNoAuth>(),
                                             std::make_shared<gardenbloctest::GbUsers>(), options);
  settle();
  open(1300, loading);  // the user record is not loaded yet
  online(false);
  button("gardens.create")->click();
  EXPECT_EQ(host->snackbarText(), qtr("tNO_INTERNET_CONNECTION_GARDEN"));
  EXPECT_EQ(addDialogs, 0);
  online(true);
  button("gardens.create")->click();
  EXPECT_EQ(addDialogs, 1) << "the empty view's button does not wait for the user record";
  showList({gardenNamed(1, "Moss")});
  host->hideSnackbar();
  button("gardens.create")->click();
  EXPECT_EQ(host->snackbarText(), qtr("tERROR_USER_NOT_READY"));
  EXPECT_EQ(addDialogs, 1);
  CustomUser record;
  record.id = "u1";
  loading->setUser(record);
  settle();
  button("gardens.create")->click();
  EXPECT_EQ(addDialogs, 2);
  button("gardens.redeemInvite")->click();
  settle();
  EXPECT_EQ(router.stackNames(), (Names{"GardenRoutes", "RedeemInviteRoute"})) << "the invite-code entry";
  delete host;
  host = nullptr;
  loading->close();
}

TEST_F(OverviewFixture, DrawsBothModesEmptyAndWithGardensAt600And1300Pixels) {
  open();
  const QByteArray folder = qgetenv("GROVANTHEL_TEST_OUTPUT");
  if (!folder.isEmpty()) QDir().mkpath(QString::fromUtf8(folder) + "/gardens");
  Garden moss = gardenNamed(1, "Moss", {plantIn(1, 11, 7, 3), plantIn(1, 12, 8)});
  moss.hardinessZone = 7;
  moss.postalCode = "79100";
  moss.likesCount = 4;
  Garden fern = gardenNamed(2, "Fern", {plantIn(2, 21)});
  fern.gardenType = GardenType::orchard;
  fern.hardinessZone = 9;
  for (bool withGardens : {false, true}) {
    if (withGardens) showList({moss, fern});
    for (UiMode mode : {UiMode::simple, UiMode::professional}) {
      settings.setUiMode(mode);
      for (int width : {600, 1300}) {
        resize(width);
        const QImage image = window.grab().toImage();
        EXPECT_NE(image.pixelColor(width / 2, 30).rgb(), image.pixelColor(width / 2, 400).rgb()) << "the app bar is drawn";
        if (folder.isEmpty()) continue;
        const QString name = QStringLiteral("/gardens/overview_%1_%2_%3.png")
                                 .arg(withGardens ? "gardens" : "empty", mode == UiMode::simple ? "simple" : "professional")
                                 .arg(width);
        EXPECT_TRUE(image.save(QString::fromUtf8(folder) + name));
      }
    }
  }
}

// ---- the garden area's bottom bar, on the overview built by the app's router ----

TEST(AppBottomBarGarden, FiveTapsFromTheOverviewOnANarrowWindow) {
  navtest::RailPrefs prefs;
  struct Case {
    int index;
    Names stack;
  };
  const std::vector<Case> cases = {
      {0, {"HomeRoute"}},
      {1, {"GardenRoutes"}},
      {2, {"NotesListRoute"}},
      {3, {"TasksListRoute"}},
      {4, {"GardenClientsRoute"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    navtest::RouterFixture f(500);
    ASSERT_TRUE(f.router.replaceAllByPath("/garden").value());
    auto* frame = f.topFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->bottomBar(), nullptr);
    EXPECT_EQ(frame->bottomBar()->objectName(), "garden.bottomBar");
    const auto items = navtest::itemsOf(frame->bottomBar(), "gardenBar");
    ASSERT_EQ(items.size(), 5u);
    EXPECT_TRUE(items[1]->property("navSelected").toBool()) << "the overview selects the gardens";
    EXPECT_EQ(items[2]->objectName(), "gardens.nav.notes");
    EXPECT_EQ(items[2]->accessibleName(), "Notes");
    items[c.index]->click();
    QApplication::processEvents();
    EXPECT_EQ(f.router.stackNames(), c.stack);
  }
}

}  // namespace
}  // namespace grv
