// The garden action menu headless: which entries each roadmap level, viewer and guide state
// shows, their colours, what each entry does, the delete confirmation and the share link.
#include "app/1_presentation/garden/widgets/garden_popup_menu.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>

#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/3_domain/entities/future_mode_provider.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/repositories/garden_public_face_repositories.h"
#include "app/core/analytics_bridge.h"
#include "app/core/services/public_site.h"
#include "platform/async/completer.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "tests/app/2_application/garden_bloc/garden_bloc_support.h"

namespace grv {
namespace {

std::string gardenMenuValues(const std::vector<GardenMenuEntry>& entries) {
  std::string out;
  for (GardenMenuEntry e : entries) {
    if (!out.empty()) out += ' ';
    out += gardenMenuValue(e);
  }
  return out;
}

std::string builtMenuValues(QMenu* menu) {
  std::string out;
  for (QAction* action : menu->actions()) {
    auto* row = qobject_cast<QWidgetAction*>(action) ? qobject_cast<QWidgetAction*>(action)->defaultWidget() : nullptr;
    if (!row) continue;
    if (!out.empty()) out += ' ';
    out += row->property("menuEntry").toString().toStdString();
  }
  return out;
}

QString rowLabel(QMenu* menu, const char* value) {
  for (QWidget* w : menu->findChildren<QWidget*>())
    if (w->property("menuEntry").toString() == value) return w->findChild<QLabel*>("menu.row-label")->text();
  return {};
}

TEST(GardenMenuEntries, FollowTheRoadmapLevelTheGuideAndTheRole) {
  struct Case {
    std::optional<int> level;
    bool guideVisible;
    bool admin;
    const char* values;
  };
  const Case cases[] = {
      {std::nullopt, true, false,
       "_ADD_PLANT _EDIT _VISIBILITY _SHARE _SHARE_3D _SHARE_COPY _VIEWPLAN _EXPORTPAGE _DASHBOARDPAGE _FUTUREMODE "
       "_PREPARE_OFFLINE _DELETE"},
      {std::nullopt, false, true,
       "_ADD_PLANT _EDIT _VISIBILITY _SHARE _SHARE_3D _SHARE_COPY _GARDENPLAN-MODUL _VIEWPLAN _PLAY _PLAN _PLANMAP "
       "_EXPORTPAGE _DASHBOARDPAGE _FUTUREMODE _PREPARE_OFFLINE _DELETE"},
      {0, true, false, "_EDIT _DELETE"},
      {1, false, false, "_EDIT _GARDENPLAN-MODUL _DELETE"},
      {2, true, false, "_EDIT _VIEWPLAN _DELETE"},
      {3, true, false, "_EDIT _VIEWPLAN _PREPARE_OFFLINE _DELETE"},
      {5, true, false, "_ADD_PLANT _EDIT _VIEWPLAN _PREPARE_OFFLINE _DELETE"},
      {7, true, false, "_ADD_PLANT _EDIT _VISIBILITY _VIEWPLAN _PREPARE_OFFLINE _DELETE"},
      {8, true, false,
       "_ADD_PLANT _EDIT _VISIBILITY _SHARE _SHARE_3D _SHARE_COPY _VIEWPLAN _EXPORTPAGE _DASHBOARDPAGE _FUTUREMODE "
       "_PREPARE_OFFLINE _DELETE"},
      {0, true, true, "_EDIT _PLAY _PLAN _PLANMAP _DELETE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level ? std::to_string(*c.level) : std::string("no level"));
    EXPECT_EQ(gardenMenuValues(gardenMenuEntries(c.level, c.guideVisible, c.admin)), c.values);
  }
}

TEST(GardenMenuColors, AnUnreadableColourFallsBackToTheOnSurfaceColour) {
  EXPECT_NEAR(menuContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
  const QColor blue(0x21, 0x96, 0xF3);
  const QColor onSurfaceDark(0xE6, 0xE1, 0xE5);
  // A dark surface close to the blue: contrast below 3.
  EXPECT_EQ(readableMenuColor(blue, QColor(0x1E, 0x5A, 0x9C), onSurfaceDark), onSurfaceDark);
  EXPECT_EQ(readableMenuColor(blue, QColor(0x12, 0x12, 0x12), onSurfaceDark), blue);
  EXPECT_EQ(readableMenuColor(QColor(0xFF, 0xD6, 0x00), Qt::white, Qt::black), QColor(Qt::black));
}

// A share store whose tokens the test hands out.
class HeldShareTokens final : public GardenShareRepository {
 public:
  std::vector<Completion<Result<std::string, DBFailure>>> waiting;
  void create(std::int64_t, Completion<Result<std::string, DBFailure>> done) override { waiting.push_back(std::move(done)); }
  void preview(std::string, Completion<Result<std::optional<GardenSharePreview>, DBFailure>> done) override {
    done(std::optional<GardenSharePreview>());
  }
  void claim(std::string, Completion<Result<std::optional<GardenShare>, DBFailure>> done) override {
    done(std::optional<GardenShare>());
  }
  void copyInto(GardenShare, std::int64_t, Completion<Result<std::pair<std::int64_t, std::int64_t>, DBFailure>> done) override {
    done(std::pair<std::int64_t, std::int64_t>{0, 0});
  }
};

struct GardenMenuFixture : gardenbloctest::GardenBlocFixture {
  AppRouter router{[] { return true; }};
  std::shared_ptr<FutureModeProvider> futureMode = std::make_shared<FutureModeProvider>();
  std::shared_ptr<EmbeddedBackend> backend;
  std::shared_ptr<GardenShareRepository> shares;
  std::string ownerId;
  QWidget window;
  QWidget* content = new QWidget;
  ui::OverlayHost* overlay = nullptr;
  std::vector<std::string> events;
  std::function<Task<std::optional<Garden>>(QWidget*, Garden)> editAnswer;
  std::vector<std::string> dialogs;

  void SetUp() override {
    GardenBlocFixture::SetUp();
    overlay = new ui::OverlayHost(content, time, &window);
    window.resize(800, 600);
    overlay->resize(800, 600);
    window.show();
    (void)router.replaceAll(SplashRoute());
    AnalyticsBridge bridge;
    bridge.track = [this](std::string event, std::optional<Json> metadata, std::optional<std::string>, std::optional<std::int64_t>) {
      events.push_back(metadata ? event + " " + metadata->dump() : event);
    };
    setAnalyticsBridge(std::move(bridge));
    backend = EmbeddedBackend::inMemory(time);
    declareEmbeddedBackendTables(*backend);
    ownerId = grv::testing::runTask(backend->auth().signUp("owner@example.org", "garden-pass-1"), &time).user->id;
    shares = std::make_shared<GardenShareRepositorySupabaseImpl>(backend);
    PublicSite::load({{"PUBLIC_SITE_URL", "https://garden.example"}});
  }
  void TearDown() override {
    PublicSite::unload();
    setAnalyticsBridge({});
    futureMode->dispose();
    GardenBlocFixture::TearDown();
  }

  GardenMenuDeps deps() {
    GardenMenuDeps d;
    d.router = &router;
    d.users = users;
    d.futureMode = futureMode;
    d.gardens = bloc;
    d.shares = shares;
    d.editGarden = [this](QWidget* context, Garden g) -> Task<std::optional<Garden>> {
      dialogs.push_back("edit");
      co_return co_await editAnswer(context, std::move(g));
    };
    d.editVisibility = [this](QWidget*, Garden g) -> Task<std::optional<Garden>> {
      dialogs.push_back("visibility");
      g.publicVisibility = "public1_view";
      co_return g;
    };
    d.shareGarden = [this](QWidget*, Garden) -> Task<void> {
      dialogs.push_back("share");
      co_return;
    };
    d.prepareOffline = [this](QWidget*, std::string id) -> Task<void> {
      dialogs.push_back("offline " + id);
      co_return;
    };
    return d;
  }
  GardenPopupMenu* menuFor(Garden garden, std::optional<int> level = std::nullopt, bool guideVisible = true) {
    auto* menu = new GardenPopupMenu(std::move(garden), guideVisible, level, deps(), content);
    menu->show();
    return menu;
  }
  Json storedGarden(const std::string& name) {
    return grv::testing::runTask(backend->from("gardens").insert({{"name", name}}).select().single(), &time);
  }
  void settle() { accounttest::settle(time); }
};

TEST_F(GardenMenuFixture, RouteEntriesOpenTheirPagesAndStaffEntriesNeedTheAdminRole) {
  const Garden garden = gardenbloctest::gardenNamed(5, "Orchard");
  struct Case {
    GardenMenuEntry entry;
    const char* route;  // "" : stays on the page
    bool admin;
  };
  const Case cases[] = {
      {GardenMenuEntry::addPlant, "AddPlantsRoute", false},
      {GardenMenuEntry::exportPage, "GardenExportRoute", false},
      {GardenMenuEntry::dashboardPage, "GardenDetailDashboardRoute", false},
      {GardenMenuEntry::play, "", false},
      {GardenMenuEntry::play, "GardenSimulationRoute", true},
      {GardenMenuEntry::plan, "GardenPlanningRoute", true},
      {GardenMenuEntry::planMap, "GardenPlanningMapRoute", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    CustomUser u;
    u.id = "u1";
    u.role = c.admin ? "admin" : "Admin";  // letter case counts
    users->setUser(u);
    (void)router.replaceAll(SplashRoute());
    std::unique_ptr<GardenPopupMenu> menu(menuFor(garden));
    menu->select(c.entry);
    settle();
    EXPECT_EQ(router.current()->name, *c.route ? c.route : "SplashRoute");
    std::unique_ptr<QMenu> built(menu->buildMenu());
    EXPECT_EQ(builtMenuValues(built.get()).find("_PLAY") != std::string::npos, c.admin);
  }
}

TEST_F(GardenMenuFixture, FutureModeEntryTellsTheStateAndSwitchesIt) {
  std::unique_ptr<GardenPopupMenu> menu(menuFor(gardenbloctest::gardenNamed(5, "Orchard")));
  std::unique_ptr<QMenu> built(menu->buildMenu());
  EXPECT_EQ(rowLabel(built.get(), "_FUTUREMODE"), qtr("tFUTUREMODE_OFF"));
  menu->select(GardenMenuEntry::futureMode);
  settle();
  EXPECT_TRUE(futureMode->isFutureMode());
  EXPECT_EQ(rowLabel(built.get(), "_FUTUREMODE"), qtr("tFUTUREMODE_ON"));  // the open menu follows
  menu->select(GardenMenuEntry::futureMode);
  settle();
  EXPECT_FALSE(futureMode->isFutureMode());
}

TEST_F(GardenMenuFixture, EditAndVisibilitySaveWhatTheDialogReturnsWhileTheMenuExists) {
  const Garden garden = gardenbloctest::gardenNamed(5, "Orchard");
  // Cancelled: tracked, nothing saved.
  editAnswer = [](QWidget*, Garden) -> Task<std::optional<Garden>> { co_return std::nullopt; };
  std::unique_ptr<GardenPopupMenu> menu(menuFor(garden));
  menu->select(GardenMenuEntry::edit);
  settle();
  EXPECT_EQ(events, std::vector<std::string>{"edit_garden_dialog-opened"});
  EXPECT_TRUE(repo->calls.empty());

  // Saved.
  editAnswer = [](QWidget*, Garden g) -> Task<std::optional<Garden>> {
    g.name = "Renamed";
    co_return g;
  };
  menu->select(GardenMenuEntry::edit);
  settle();
  menu->select(GardenMenuEntry::visibility);
  settle();
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"updateGarden:5", "updateGarden:5"}));
  EXPECT_EQ(events.back(), "garden_visibility_dialog-opened");

  // The menu goes away while the dialog is open: the answer is not saved.
  Completer<std::optional<Garden>> pending;
  editAnswer = [pending](QWidget*, Garden) -> Task<std::optional<Garden>> { co_return co_await pending.future(); };
  menu->select(GardenMenuEntry::edit);
  settle();
  menu.reset();
  pending.complete(garden);
  settle();
  EXPECT_EQ(repo->calls.size(), 2u);
  EXPECT_EQ(dialogs, (std::vector<std::string>{"edit", "edit", "visibility", "edit"}));
}

TEST_F(GardenMenuFixture, DeleteAsksFirstThenRemovesTheGardenAndOpensTheGardensOnAFreshStack) {
  (void)router.push(GardenDetailRoute(5));
  std::unique_ptr<GardenPopupMenu> menu(menuFor(gardenbloctest::gardenNamed(5, "Orchard")));

  menu->select(GardenMenuEntry::remove);
  settle();
  QWidget* dialog = overlay->topModal();  // the panel shown now (a closed one waits for its deletion)
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ui::findBySemanticsId(dialog, "garden.delete-dialog.title")->accessibleName(),
            qtr("tREMOVESELECTEDGARDEN", {{"gardenName", "Orchard"}}));
  static_cast<QPushButton*>(ui::findBySemanticsId(dialog, "garden.delete-dialog.cancel"))->click();
  settle();
  EXPECT_EQ(overlay->topModal(), nullptr);
  EXPECT_TRUE(repo->calls.empty());
  EXPECT_EQ(router.current()->name, "GardenDetailRoute");

  menu->select(GardenMenuEntry::remove);
  settle();
  dialog = overlay->topModal();
  ASSERT_NE(dialog, nullptr);
  static_cast<QPushButton*>(ui::findBySemanticsId(dialog, "garden.delete-dialog.delete"))->click();
  settle();
  EXPECT_EQ(repo->calls, std::vector<std::string>{"removeGarden:5"});
  EXPECT_EQ(overlay->topModal(), nullptr);
  EXPECT_EQ(router.stackNames(), std::vector<std::string>{"GardenRoutes"});
  EXPECT_EQ(events, (std::vector<std::string>{"!DELETING_GARDEN-MODAL-opened", "!DELETING_GARDEN-MODAL-opened",
                                              "!GARDEN_DELETED"}));
}

TEST_F(GardenMenuFixture, ShareAsCopyPutsTheLinkOnTheClipboardOrShowsWhyItFailed) {
  const Json stored = storedGarden("Shared");
  Garden garden = gardenbloctest::gardenNamed(stored["id"].get<std::int64_t>(), "Shared");
  QGuiApplication::clipboard()->clear();
  std::unique_ptr<GardenPopupMenu> menu(menuFor(garden));
  menu->select(GardenMenuEntry::shareCopy);
  settle();
  const QString link = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(link.startsWith("https://garden.example/g/")) << link.toStdString();
  EXPECT_GE(link.size(), QString("https://garden.example/g/").size() + 20);
  EXPECT_EQ(overlay->snackbarText(), qtr("tGARDEN_SHARE_CREATED"));
  EXPECT_EQ(events, std::vector<std::string>{R"(share_garden_copy_link_initiated {"source":"garden_menu"})"});

  // Another user's garden: the backend refuses, the link stays as it was.
  overlay->hideSnackbar();
  std::unique_ptr<GardenPopupMenu> foreign(menuFor(gardenbloctest::gardenNamed(987654, "Not mine")));
  foreign->select(GardenMenuEntry::shareCopy);
  settle();
  EXPECT_TRUE(overlay->snackbarText().contains(qtr("tGARDEN_SHARE_FAILED"))) << overlay->snackbarText().toStdString();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), link);

  // A garden without id shares nothing; a menu gone before the answer shows nothing.
  overlay->hideSnackbar();
  std::unique_ptr<GardenPopupMenu> unsaved(menuFor(Garden{}));
  unsaved->select(GardenMenuEntry::shareCopy);
  auto held = std::make_shared<HeldShareTokens>();
  shares = held;
  std::unique_ptr<GardenPopupMenu> leaving(menuFor(garden));
  leaving->select(GardenMenuEntry::shareCopy);
  settle();
  ASSERT_EQ(held->waiting.size(), 1u);
  leaving.reset();
  held->waiting.front()(std::string("abcdefghijklmnopqrstuvwxyz"));
  settle();
  EXPECT_EQ(overlay->snackbarText(), QString());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
}

TEST_F(GardenMenuFixture, WaitingEntriesCallTheirFlowsAndAContestGardenHasNoMenu) {
  std::unique_ptr<GardenPopupMenu> menu(menuFor(gardenbloctest::gardenNamed(5, "Orchard")));
  menu->select(GardenMenuEntry::share);
  menu->select(GardenMenuEntry::prepareOffline);
  menu->select(GardenMenuEntry::share3d);
  settle();
  EXPECT_EQ(dialogs, (std::vector<std::string>{"share", "offline 5"}));
  EXPECT_EQ(events, (std::vector<std::string>{"share_garden_initiated",
                                              R"(share_garden_3d_link_initiated {"source":"garden_menu"})"}));

  Garden contest = gardenbloctest::gardenNamed(6, "Contest");
  contest.contestId = "c1";
  EXPECT_EQ(createGardenPopupMenu(contest, true, std::nullopt, content), nullptr);
  contest.contestKept = true;
  std::unique_ptr<QWidget> kept(createGardenPopupMenu(contest, true, std::nullopt, content));
  EXPECT_NE(kept, nullptr);
}

}  // namespace
}  // namespace grv
