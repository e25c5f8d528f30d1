// The page frame: bottom bar or rail by width, the rail mode, the home button, count chips.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include "app/1_presentation/core/navigation/badge_icon.h"
#include "app/1_presentation/core/navigation/rail_mode_controller.h"
#include "app/1_presentation/core/navigation/responsive_main_scaffold.h"
#include "app/1_presentation/core/navigation/section_destinations.h"
#include "app/2_application/badge/badge_cubit.h"
#include "app/core/demo_mode.h"
#include "app/core/user_preferences.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/semantics.h"
#include "navigation_support.h"

namespace grv {
namespace {

using navtest::itemsOf;

enum class BarShown { none, main, section };

BarShown barOf(const ResponsiveMainScaffold& frame, QWidget* sectionBar) {
  QWidget* bar = frame.bottomBar();
  if (!bar) return BarShown::none;
  return bar == sectionBar ? BarShown::section : BarShown::main;
}

TEST(ResponsiveMainScaffold, TheWindowWidthChoosesBottomBarOrRailAndTheFlagsDecideWhichBar) {
  navtest::RailPrefs prefs;  // stored mode: extended
  struct Case {
    const char* name;
    int width;
    bool withSectionBar, hideBottomNav, showOnWide, demo;
    BarShown bar;
    bool rail, extended, toggle;
  };
  const std::vector<Case> cases = {
      {"599 mobile: main bar", 599, false, false, false, false, BarShown::main, false, false, false},
      {"599 mobile: section bar instead of the main bar", 599, true, false, false, false, BarShown::section, false, false, false},
      {"599 mobile: hideBottomNav wins over the section bar", 599, true, true, false, false, BarShown::none, false, false, false},
      {"599 mobile: demo shows no bar", 599, false, false, false, true, BarShown::none, false, false, false},
      {"600 tablet: collapsed rail without toggle", 600, true, false, false, false, BarShown::none, true, false, false},
      {"1239 tablet: collapsed rail without toggle", 1239, false, false, false, false, BarShown::none, true, false, false},
      {"1239 tablet: section bar only with showBottomBarOnWide", 1239, true, false, true, false, BarShown::section, true, false, false},
      {"1240 desktop: stored mode and toggle", 1240, true, false, false, false, BarShown::none, true, true, true},
      {"1240 desktop: hideBottomNav beats showBottomBarOnWide", 1240, true, true, true, false, BarShown::none, true, true, true},
      {"1600 large: stored mode and toggle", 1600, false, false, false, false, BarShown::none, true, true, true},
      {"1600 large: demo shows neither rail nor bar", 1600, true, false, true, true, BarShown::none, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.demo) DemoMode::enter();
    MainScaffoldOptions options;
    options.mainIndex = 2;
    options.sectionDestinations = gardenSectionDestinations();
    options.sectionIndex = 1;
    QWidget* sectionBar = c.withSectionBar ? new QLabel("section bar") : nullptr;
    options.sectionBottomBar = sectionBar;
    options.hideBottomNav = c.hideBottomNav;
    options.showBottomBarOnWide = c.showOnWide;
    ResponsiveMainScaffold frame(std::move(options));
    frame.resize(c.width, 700);
    frame.show();
    EXPECT_EQ(barOf(frame, sectionBar), c.bar);
    EXPECT_EQ(frame.rail() != nullptr, c.rail);
    EXPECT_EQ(frame.railExtended(), c.extended);
    EXPECT_EQ(frame.hasRailToggle(), c.toggle);
    EXPECT_EQ(ui::findBySemanticsId(&frame, "nav.rail-toggle") != nullptr, c.toggle);
    DemoMode::resetForTesting();
  }
}

TEST(ResponsiveMainScaffold, FollowsTheWindowWhenItIsResized) {
  navtest::RailPrefs prefs;
  MainScaffoldOptions options;
  options.mainIndex = 1;
  ResponsiveMainScaffold frame(std::move(options));
  frame.resize(500, 700);
  frame.show();
  EXPECT_EQ(barOf(frame, nullptr), BarShown::main);
  frame.resize(1300, 700);
  QApplication::processEvents();
  EXPECT_EQ(frame.bottomBar(), nullptr);
  ASSERT_NE(frame.rail(), nullptr);
  EXPECT_EQ(itemsOf(&frame, "main").size(), 5u);
  EXPECT_TRUE(itemsOf(&frame, "section").empty());  // no section table: no second group, no divider
  EXPECT_EQ(frame.findChild<QWidget*>("frame.railDivider"), nullptr);
}

TEST(IsWideScreen, StartsAt820) {
  EXPECT_FALSE(isWideScreenWidth(819));
  EXPECT_TRUE(isWideScreenWidth(820));
  QWidget window;
  window.resize(820, 400);
  EXPECT_TRUE(isWideScreen(&window));
  window.resize(819, 400);
  EXPECT_FALSE(isWideScreen(&window));
}

TEST(ResponsiveMainScaffold, SelectionMarksTheMainAndSectionEntriesAndAnIndexOutOfRangeStillBuilds) {
  navtest::RailPrefs prefs;
  struct Case {
    int mainIndex;
    std::optional<int> sectionIndex;
    int width;
    int selectedMain;  // -1: none
    int selectedSection;
  };
  for (const auto& c : std::vector<Case>{{2, 1, 1300, 2, 1}, {2, std::nullopt, 1300, 2, -1}, {7, 0, 1300, -1, 0},
                                         {7, std::nullopt, 500, 4, -1}, {-3, std::nullopt, 500, 0, -1}}) {
    SCOPED_TRACE(c.mainIndex);
    MainScaffoldOptions options;
    options.mainIndex = c.mainIndex;
    options.sectionDestinations = gameSectionDestinations();
    options.sectionIndex = c.sectionIndex;
    ResponsiveMainScaffold frame(std::move(options));
    frame.resize(c.width, 700);
    frame.show();
    auto selectedIn = [&](const char* group) {
      const auto items = itemsOf(&frame, group);
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->property("navSelected").toBool()) return static_cast<int>(i);
      }
      return -1;
    };
    EXPECT_EQ(selectedIn(c.width < 600 ? "bottom" : "main"), c.selectedMain);
    EXPECT_EQ(selectedIn("section"), c.selectedSection);
  }
}

TEST(RailMode, ATogglePassesToEveryFrameAndSurvivesARestart) {
  QTemporaryDir dir;
  const std::string file = dir.filePath("preferences.json").toStdString();
  {
    navtest::RailPrefs prefs(file);
    MainScaffoldOptions first;
    first.mainIndex = 0;
    MainScaffoldOptions second;
    second.mainIndex = 3;
    second.sectionDestinations = marketSectionDestinations();
    ResponsiveMainScaffold a(std::move(first));
    ResponsiveMainScaffold b(std::move(second));
    for (auto* f : {&a, &b}) {
      f->resize(1400, 700);
      f->show();
      EXPECT_TRUE(f->railExtended());
    }
    auto* toggle = qobject_cast<QAbstractButton*>(ui::findBySemanticsId(&a, "nav.rail-toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->toolTip(), "Collapse");
    toggle->click();
    QApplication::processEvents();
    EXPECT_FALSE(a.railExtended());
    EXPECT_FALSE(b.railExtended());
    EXPECT_EQ(a.rail()->width(), 88);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(ui::findBySemanticsId(&b, "nav.rail-toggle"))->toolTip(), "Expand");
  }
  // A restart: the process forgets the mode and reads it from the stored file.
  navtest::RailPrefs restarted(file);
  EXPECT_FALSE(RailModeController::notifier().value());
  MainScaffoldOptions options;
  ResponsiveMainScaffold frame(std::move(options));
  frame.resize(1400, 700);
  frame.show();
  EXPECT_FALSE(frame.railExtended());
  EXPECT_EQ(frame.rail()->width(), 88);
}

TEST(RailMode, WithoutReadablePreferencesTheRailIsExtended) {
  UserPreferences::instance().resetForTesting();
  RailModeController::resetForTesting();
  EXPECT_TRUE(RailModeController::notifier().value());
  RailModeController::toggle();  // not stored, but followed for the process
  EXPECT_FALSE(RailModeController::notifier().value());
  RailModeController::resetForTesting();
}

TEST(HomeButton, OnlyPagesOtherThanHomeWithNothingToPopAndNoDemoGetIt) {
  navtest::RailPrefs prefs;
  navtest::RouterFixture f;
  struct Case {
    const char* name;
    const char* path;
    bool pushSecond;
    bool demo;
    bool home, back;
  };
  const std::vector<Case> cases = {
      {"home page alone", "/home", false, false, false, false},
      {"search page alone", "/search", false, false, true, false},
      {"a page above another: the back button", "/garden", true, false, false, true},
      {"demo showcase: no home button", "/community", false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.demo) DemoMode::enter();
    ASSERT_TRUE(f.router.replaceAllByPath(c.path).value());
    if (c.pushSecond) {
      ASSERT_TRUE(f.router.push(CommunityRoute()).value());
    }
    auto* frame = f.topFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->hasHomeButton(), c.home);
    EXPECT_EQ(frame->hasBackButton(), c.back);
    DemoMode::resetForTesting();
  }
  ASSERT_TRUE(f.router.replaceAllByPath("/search").value());
  auto* home = qobject_cast<QAbstractButton*>(ui::findBySemanticsId(f.topFrame(), "appbar.home"));
  ASSERT_NE(home, nullptr);
  home->click();
  EXPECT_EQ(f.router.stackNames(), std::vector<std::string>{"HomeRoute"});
}

TEST(BadgeIcon, ChipShowsNothingBelowOneTheNumberTo99And99PlusFrom100) {
  EXPECT_EQ(badgeCountText(-1), "");
  auto cubit = std::make_shared<BadgeCubit>(nullptr);
  BadgeIcon market("x", [](const BadgeState& s) { return s.market; }, nullptr, 10, cubit);
  BadgeIcon never("x", nullptr, nullptr, 10, cubit);
  for (const auto& [count, text] : std::vector<std::pair<int, QString>>{{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {0, ""}}) {
    SCOPED_TRACE(count);
    cubit->emit(BadgeState{.messages = 0, .market = count, .comments = 0});
    EXPECT_EQ(market.chipText(), text);
    EXPECT_EQ(market.chipShown(), !text.isEmpty());
    EXPECT_FALSE(never.chipShown());
  }
}

TEST(BadgeIcon, TheMainCommunityIconAndTheSectionEntriesFollowTheRegisteredCubit) {
  navtest::RailPrefs prefs;
  navtest::RegisteredBadges badges;
  badges.cubit->emit(BadgeState{.messages = 3, .market = 100, .comments = 0});
  MainScaffoldOptions options;
  options.mainIndex = 3;
  options.sectionDestinations = marketSectionDestinations();
  options.sectionIndex = 0;
  ResponsiveMainScaffold frame(std::move(options));
  frame.resize(1400, 700);
  frame.show();
  auto chipOf = [](QWidget* item) {
    // BadgeIcon has no meta-object of its own: look it up by its C++ type.
    for (auto* child : item->findChildren<QWidget*>()) {
      if (auto* icon = dynamic_cast<BadgeIcon*>(child)) return std::optional<QString>(icon->chipText());
    }
    return std::optional<QString>();
  };
  const auto main = itemsOf(&frame, "main");
  const auto section = itemsOf(&frame, "section");
  ASSERT_EQ(section.size(), 4u);
  EXPECT_EQ(chipOf(main[3]), "99+");        // community: the market count
  EXPECT_EQ(chipOf(section[0]), "99+");     // market
  EXPECT_EQ(chipOf(section[2]), "");        // community: never a chip
  EXPECT_EQ(chipOf(section[3]), "");        // map: comments 0
  badges.cubit->emit(BadgeState{.messages = 3, .market = 0, .comments = 7});
  EXPECT_EQ(chipOf(main[3]), "");
  EXPECT_EQ(chipOf(section[3]), "7");
}

}  // namespace
}  // namespace grv
