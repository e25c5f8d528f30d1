// The user menu and the garden menu headless: which entries each viewer gets, the chips and the
// avatar dot, what each entry does, the garden menu offline, and the menu on the home page.
#include "app/1_presentation/widgets/drop_menu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "app/1_presentation/widgets/app_bar_message_actions.h"
#include "app/1_presentation/widgets/home_app_bar_actions.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"
#include "tests/app/1_presentation/widgets/app_bar_support.h"

namespace grv {
namespace {

using appbartest::menuEntries;
using appbartest::menuRow;

struct DropMenuFixture : ::testing::Test, appbartest::AppBarSetup {
  void click(QWidget* row) {
    ASSERT_NE(row, nullptr);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(row, &release);
    accounttest::settle(time);
  }
  QString chipOf(QMenu* menu, const char* entry) {
    auto* chip = menuRow(menu, entry)->findChild<QLabel*>("menu.chip");
    return chip && !chip->isHidden() ? chip->text() : QString("-");
  }
};

TEST_F(DropMenuFixture, TheUserMenuShowsEachViewerItsEntries) {
  struct Case {
    const char* name;
    const char* role;  // empty: no user record yet
    bool guest;
    bool updates;
    bool showMessages;
    const char* entries;
  };
  const Case cases[] = {
      {"member", "member", false, false, false,
       "profile achievements course knowledge help storage wallet affiliate | uiSimple uiProfessional"},
      {"staff sees the showroom", "admin", false, false, false,
       "profile achievements showroom course knowledge help storage wallet affiliate | uiSimple uiProfessional"},
      {"the other staff role does not", "developer", false, false, false,
       "profile achievements course knowledge help storage wallet affiliate | uiSimple uiProfessional"},
      {"guest may leave", "member", true, false, false,
       "profile achievements course knowledge help storage wallet affiliate | uiSimple uiProfessional | guestLogout"},
      {"not loaded, narrow window, update check registered", "", false, true, true,
       "messages profile achievements course knowledge help storage wallet affiliate update | uiSimple uiProfessional"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.role) user(c.role);
    else users->clearUser();
    guest = c.guest;
    updates = c.updates ? std::make_shared<appbartest::TestUpdates>() : nullptr;
    DropMenu view(c.showMessages, deps());
    std::unique_ptr<QMenu> menu(view.buildMenu());
    EXPECT_EQ(menuEntries(menu.get()), c.entries);
  }
}

TEST_F(DropMenuFixture, TheWalletShowsTheBalanceAndTheChipsFollowTheirCountersWhileOpen) {
  for (std::int64_t balance : {0, 1234}) {
    user("member", balance);
    DropMenu view(false, deps());
    std::unique_ptr<QMenu> menu(view.buildMenu());
    EXPECT_EQ(menuRow(menu.get(), "wallet")->findChild<QLabel*>("menu.row-label")->text(),
              qtr("tWALLET") + "  (" + QString::number(balance) + QString::fromUtf8(" ₱)"));
  }

  DropMenu view(true, deps());
  std::unique_ptr<QMenu> menu(view.buildMenu());
  struct Case {
    int count;
    const char* chip;
  };
  for (const Case& c : {Case{0, "-"}, Case{1, "1"}, Case{99, "99"}, Case{100, "99+"}}) {
    SCOPED_TRACE(c.count);
    badges->show(BadgeState{c.count, 0, 0});
    achievements->emit(c.count);
    affiliate->emit(c.count);
    EXPECT_EQ(chipOf(menu.get(), "messages"), c.chip);
    EXPECT_EQ(chipOf(menu.get(), "achievements"), c.chip);
    EXPECT_EQ(chipOf(menu.get(), "affiliate"), c.chip);
    EXPECT_EQ(view.achievementsDot()->isHidden(), c.count == 0);
  }
}

TEST_F(DropMenuFixture, EachEntryOpensItsPageOrActs) {
  updates = std::make_shared<appbartest::TestUpdates>();
  DropMenu view(true, deps());
  struct Case {
    Menu entry;
    const char* route;
  };
  for (const Case& c : {Case{Menu::profile, "ProfileRoute"}, Case{Menu::achievements, "AchievementsRoute"},
                        Case{Menu::showroom, "ShowroomRoute"}, Case{Menu::help, "HelpRoute"},
                        Case{Menu::knowledge, "LearnRoute"}, Case{Menu::course, "CourseRoute"},
                        Case{Menu::wallet, "GameWalletRoute"}, Case{Menu::storage, "StorageSettingsRoute"}}) {
    SCOPED_TRACE(c.route);
    view.select(c.entry);
    EXPECT_EQ(router.current()->name, c.route);
  }

  // Messages: the conversations open and the unread count is 0 at once.
  badges->show(BadgeState{3, 2, 1});
  std::unique_ptr<QMenu> menu(view.buildMenu());
  click(menuRow(menu.get(), "messages"));
  EXPECT_EQ(router.current()->name, "MessagesRoute");
  EXPECT_EQ(badges->state(), (BadgeState{0, 2, 1}));

  // The affiliate badge is read again when its page closes, not when it opens.
  view.select(Menu::affiliate);
  EXPECT_EQ(router.current()->name, "AffiliateRoute");
  accounttest::settle(time);
  EXPECT_EQ(affiliate->refreshes, 0);
  router.pop();
  accounttest::settle(time);
  EXPECT_EQ(affiliate->refreshes, 1);

  view.select(Menu::update);
  accounttest::settle(time);
  EXPECT_EQ(updates->checks, 1);

  int modeChanges = 0;
  auto listening = settings.addListener([&](UiMode) { ++modeChanges; });
  view.select(Menu::uiProfessional);
  EXPECT_EQ(settings.uiMode(), UiMode::professional);
  view.select(Menu::uiProfessional);  // the same mode again tells nobody
  view.select(Menu::uiSimple);
  EXPECT_EQ(settings.uiMode(), UiMode::simple);
  EXPECT_EQ(modeChanges, 2);
  listening.cancel();

  guest = true;
  std::unique_ptr<QMenu> guestMenu(view.buildMenu());
  click(menuRow(guestMenu.get(), "guestLogout"));
  EXPECT_EQ(guestDeletions, 1);
}

TEST_F(DropMenuFixture, TheGardenMenuRefusesEveryEntryOffline) {
  online(false);
  user("member");
  DropMenuGarden view(deps());
  view.setParent(content);
  std::unique_ptr<QMenu> menu(view.buildMenu());
  EXPECT_EQ(menuEntries(menu.get()), "ADD FUTUREMODE syncNow | uiSimple uiExpert");
  for (MenuGarden entry : {MenuGarden::add, MenuGarden::futureMode, MenuGarden::syncNow, MenuGarden::uiSimple,
                           MenuGarden::uiExpert}) {
    SCOPED_TRACE(menuEntryName(entry));
    overlay->hideSnackbar();
    view.select(entry);
    EXPECT_EQ(overlay->snackbarText(), qtr("tNO_INTERNET_CONNECTION_GARDEN"));
  }
  EXPECT_EQ(addGardenDialogs, 0);
  EXPECT_FALSE(futureMode->isFutureMode());
  EXPECT_EQ(settings.uiMode(), UiMode::simple);
  EXPECT_TRUE(gardens->manualSyncs.empty());
}

TEST_F(DropMenuFixture, TheGardenMenuOnline) {
  online(true);
  auto* page = new QWidget(content);
  auto* view = new DropMenuGarden(deps(), page);

  // ADD before the user record has loaded (read when the button was built).
  view->select(MenuGarden::add);
  EXPECT_EQ(overlay->snackbarText(), qtr("tERROR_USER_NOT_READY"));
  EXPECT_EQ(addGardenDialogs, 0);
  user("member");
  view->select(MenuGarden::add);
  EXPECT_EQ(addGardenDialogs, 0) << "the menu does not follow the user state";
  settings.setUiMode(UiMode::simple);
  settings.setUiMode(UiMode::expert);  // a rebuild reads the user again
  view->select(MenuGarden::add);
  EXPECT_EQ(addGardenDialogs, 1);

  view->select(MenuGarden::futureMode);
  EXPECT_TRUE(futureMode->isFutureMode());
  view->select(MenuGarden::futureMode);
  EXPECT_FALSE(futureMode->isFutureMode());
  view->select(MenuGarden::uiSimple);
  EXPECT_EQ(settings.uiMode(), UiMode::simple);
  view->select(MenuGarden::uiExpert);
  EXPECT_EQ(settings.uiMode(), UiMode::expert);

  // The sync's outcome reaches the host of its start, also after the page is gone.
  gardens->holdManualSyncs = true;
  view->select(MenuGarden::syncNow);
  EXPECT_EQ(overlay->snackbarText(), qtr("tSYNC_STARTED"));
  view->select(MenuGarden::syncNow);
  ASSERT_EQ(gardens->manualSyncs.size(), 2u);
  delete page;
  gardens->manualSyncs[0](nullptr);
  accounttest::settle(time);
  EXPECT_EQ(overlay->snackbarText(), qtr("tSYNC_DONE"));
  gardens->manualSyncs[1](std::make_exception_ptr(std::runtime_error("sync refused")));
  accounttest::settle(time);
  EXPECT_EQ(overlay->snackbarText(), qtr("tSYNC_FAILED"));
}

TEST_F(DropMenuFixture, TheHomePageShowsTheMenuAndInANarrowWindowItsMessagesEntry) {
  // Through the app's router: the home page's bar carries the user menu.
  ASSERT_TRUE(router.push(HomeRoute()).has_value());
  QWidget* home = router.currentPage();
  EXPECT_EQ(home->property("screenName").toString(), "HomePage");
  EXPECT_NE(ui::findBySemanticsId(home, "topbar.profile-menu"), nullptr);

  std::unique_ptr<QWidget> frame(withHomeAppBarActions(new QWidget, deps()));
  auto* actions = static_cast<HomeAppBarActions*>(frame->findChild<QWidget*>("home.actions"));
  ASSERT_NE(actions, nullptr);
  for (int width : {479, 480, 300, 1300}) {
    SCOPED_TRACE(width);
    frame->resize(width, 600);
    actions->setPageWidth(width);
    const bool narrow = width < 480;
    EXPECT_EQ(actions->menu()->showMessages(), narrow);
    EXPECT_EQ(actions->messageIcon() == nullptr, narrow);
    if (!narrow) {
      EXPECT_FALSE(actions->messageIcon()->watchConnectivity());
    }
  }
}

TEST_F(DropMenuFixture, BothMenusAreDrawnForPeopleToLookAt) {
  ASSERT_TRUE(translations().loadFromAssets("en").has_value());
  user("admin", 250);
  guest = true;
  updates = std::make_shared<appbartest::TestUpdates>();
  badges->show(BadgeState{3, 0, 0});
  achievements->emit(120);
  affiliate->emit(2);
  DropMenu user(true, deps());
  DropMenuGarden garden(deps());
  const QByteArray folder = qgetenv("GROVANTHEL_TEST_OUTPUT");
  const QString dir = QString::fromUtf8(folder) + "/menus";
  if (!folder.isEmpty()) QDir().mkpath(dir);
  struct Case {
    const char* file;
    QMenu* menu;
    int rows;
    int dividers;
  };
  for (const Case& c : {Case{"user_menu.png", user.buildMenu(), 14, 2}, Case{"garden_menu.png", garden.buildMenu(), 5, 1}}) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(c.menu->sizeHint().height(), c.rows * 48 + c.dividers * 16);  // every row and divider laid out
    c.menu->adjustSize();
    const QImage image = c.menu->grab().toImage();
    EXPECT_GE(image.width(), 240);
    EXPECT_GE(image.height(), std::min(c.rows * 48, 480));  // a menu taller than the screen scrolls
    if (!folder.isEmpty()) {
      EXPECT_TRUE(image.save(dir + "/" + c.file));
    }
  }
}

}  // namespace
}  // namespace grv
