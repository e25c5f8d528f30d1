#include <QPushButton>
#include <gtest/gtest.h>

#include "app/core/app_semantics/app_semantics.h"
#include "app/core/app_semantics/app_ui_map.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"

namespace grv {
namespace {

TEST(AppSemantics, KnownIdsBecomeTheControlsNamesUnknownIdsLeaveThemAlone) {
  QPushButton home("Home");
  EXPECT_EQ(AppSemantics("nav.home", &home, true), &home);
  EXPECT_EQ(home.objectName(), "nav.home");
  EXPECT_EQ(home.accessibleName(), "nav.home");
  EXPECT_TRUE(ui::isSemanticsButton(&home));

  QPushButton plain("Plain");
  AppSemantics("map.grid", &plain, false);
  EXPECT_FALSE(ui::isSemanticsButton(&plain));

  QPushButton affiliate("Partner");
  affiliate.setObjectName("before");
  AppSemantics("menu.affiliate", &affiliate);
  EXPECT_EQ(affiliate.objectName(), "before");
  EXPECT_TRUE(affiliate.accessibleName().isEmpty());
}

TEST(UiMap, TablesAndMapTopicIds) {
  EXPECT_EQ(appScreens().size(), 38u);
  EXPECT_EQ(appUiActions().size(), 104u);
  EXPECT_EQ(kAppScreensById(AppScreenId::gardenDetail)->path, "/garden/:gardenId");
  EXPECT_EQ(kAppUiActionsById("help.report-bug")->labelKey, "tREPORT_BUG");
  EXPECT_EQ(kAppUiActionsById("menu.affiliate"), nullptr);
  EXPECT_EQ(toString(AppScreenId::faq), "AppScreenId.faq");
  EXPECT_EQ(toString(AppPlacement::mapToolbar), "AppPlacement.mapToolbar");
  EXPECT_EQ(toString(ObserverStateCode::SUCCESS_FILTERED), "ObserverStateCode.SUCCESS_FILTERED");
  const std::pair<const char*, const char*> topics[] = {
      {"contourLines", "map.contour-lines"}, {"gpsCenter", "map.gps-center"}, {"zoom", "map.zoom"}, {"Zoom", "map.-zoom"}};
  for (auto [name, id] : topics) EXPECT_EQ(mapTopicActionId(name), id);
  // Every map toolbar entry's id follows the topic rule.
  for (const auto& a : appUiActions()) {
    if (a.placement == AppPlacement::mapToolbar) {
      EXPECT_EQ(a.id.rfind("map.", 0), 0u) << a.id;
    }
  }
}

TEST(UiMap, NavigationMapOrderDepthsAndReachedVia) {
  (void)translations().loadFromAssets("en");
  auto sections = buildNavigationMap();
  const std::vector<std::pair<std::string, int>> expected = {
      {"tSTART", 0}, {"tSEARCH", 0}, {"tMYGARDENS", 0}, {"tMYGARDEN", 1}, {"tDASHBOARD", 2}, {"tGP_LIST", 2},
      {"tMAP", 2}, {"t25D_OPEN", 3}, {"tMAP_PLAY_SEQUENCE", 3}, {"tBILANZ", 2}, {"tEXPORT", 2}, {"tCALENDAR", 2},
      {"tGALLERY", 2}, {"tSWIPE_PLANTS", 2}, {"tADD_PLANTS", 2}, {"tVISIONBOARD", 2}, {"tNOTES", 1}, {"tTASKS", 1},
      {"tCLIENTS", 1}, {"tCOMMUNITY", 0}, {"tCOMMUNITY_MAP", 1}, {"tMARKET", 1}, {"tEVENTS", 1}, {"tMESSAGES", 1},
      {"tFORUM", 1}, {"tKNOWLEDGE_HUB", 0}, {"tGAMES", 0}, {"tHIGHSCORES", 1}, {"tWALLET", 1}, {"tPLAYER", 1},
      {"tPROFILE", 0}, {"tACHIEVEMENTS", 0}, {"tSHOWROOM_TITLE", 0}, {"tHELP_AND_SETTINGS", 0},
      {"tHELP_INDEX_TITLE", 1}, {"tNAV_MAP_TITLE", 1}, {"tFAQ", 1}, {"tSTORAGE_SETTINGS", 0}};
  ASSERT_EQ(sections.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sections[i].title, tr(expected[i].first)) << i;
    EXPECT_EQ(sections[i].depth, expected[i].second) << i;
  }
  // "nav.home" leads to its own screen: no reached-via text for home.
  EXPECT_TRUE(sections[0].reachedVia.empty());
  const auto& faq = sections[36];
  ASSERT_EQ(faq.reachedVia.size(), 2u);
  EXPECT_EQ(faq.reachedVia[0], "Reached via " + tr("tKNOWLEDGE_FAQ_IN_APP") + " on " + tr("tKNOWLEDGE_HUB"));
  EXPECT_EQ(faq.reachedVia[1], "Reached via " + tr("tFAQ") + " on " + tr("tHELP_AND_SETTINGS"));
  const auto& exportSection = sections[10];
  ASSERT_EQ(exportSection.reachedVia.size(), 2u);
  EXPECT_EQ(exportSection.reachedVia[0], exportSection.reachedVia[1]);
  // Lines carry the translated place, target and hint.
  const auto& home = sections[0];
  EXPECT_EQ(home.lines.size(), 15u);
  EXPECT_EQ(home.lines[1].place, tr("tNAV_PLACE_BOTTOM_NAV"));
  EXPECT_EQ(home.lines[1].targetTitle, tr("tSEARCH"));
  EXPECT_EQ(home.lines[5].targetTitle, std::nullopt);
  EXPECT_EQ(home.lines[5].hint, tr("tNAV_HINT_PROFILE_MENU"));
}

}  // namespace
}  // namespace grv
