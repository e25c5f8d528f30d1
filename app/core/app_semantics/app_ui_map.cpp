#include "app/core/app_semantics/app_ui_map.h"

#include <functional>

#include "platform/i18n/translations.h"

namespace grv {
namespace {

const std::vector<AppScreen>& screenTable() {
  static const std::vector<AppScreen> table{
      {AppScreenId::home, "tSTART", "/home", std::nullopt},
      {AppScreenId::search, "tSEARCH", "/search", std::nullopt},
      {AppScreenId::gardens, "tMYGARDENS", "/garden", std::nullopt},
      {AppScreenId::gardenDetail, "tMYGARDEN", "/garden/:gardenId", AppScreenId::gardens},
      {AppScreenId::gardenDashboard, "tDASHBOARD", std::nullopt, AppScreenId::gardenDetail},
      {AppScreenId::gardenPlantList, "tGP_LIST", std::nullopt, AppScreenId::gardenDetail},
      {AppScreenId::gardenMap, "tMAP", "/garden-map", AppScreenId::gardenDetail},
      {AppScreenId::gardenBilanz, "tBILANZ", std::nullopt, AppScreenId::gardenDetail},
      {AppScreenId::gardenExport, "tEXPORT", "/garden-export", AppScreenId::gardenDetail},
      {AppScreenId::gardenCalendar, "tCALENDAR", std::nullopt, AppScreenId::gardenDetail},
      {AppScreenId::gallery, "tGALLERY", std::nullopt, AppScreenId::gardenDetail},
      {AppScreenId::plantSwipe, "tSWIPE_PLANTS", std::nullopt, AppScreenId::gardenDetail},
      {AppScreenId::addPlants, "tADD_PLANTS", "/add-plants", AppScreenId::gardenDetail},
      {AppScreenId::visionWizard, "tVISIONBOARD", "/vision-wizard", AppScreenId::gardenDetail},
      {AppScreenId::view25d, "t25D_OPEN", std::nullopt, AppScreenId::gardenMap},
      {AppScreenId::playSequence, "tMAP_PLAY_SEQUENCE", std::nullopt, AppScreenId::gardenMap},
      {AppScreenId::notes, "tNOTES", "/notes", AppScreenId::gardens},
      {AppScreenId::tasks, "tTASKS", "/tasks", AppScreenId::gardens},
      {AppScreenId::clients, "tCLIENTS", "/garden-clients", AppScreenId::gardens},
      {AppScreenId::community, "tCOMMUNITY", "/community", std::nullopt},
      {AppScreenId::communityMap, "tCOMMUNITY_MAP", "/community-map", AppScreenId::community},
      {AppScreenId::market, "tMARKET", "/market", AppScreenId::community},
      {AppScreenId::events, "tEVENTS", "/events", AppScreenId::community},
      {AppScreenId::messages, "tMESSAGES", "/messages", AppScreenId::community},
      {AppScreenId::forum, "tFORUM", "/forum", AppScreenId::community},
      {AppScreenId::learn, "tKNOWLEDGE_HUB", "/learn", std::nullopt},
      {AppScreenId::games, "tGAMES", "/game", std::nullopt},
      {AppScreenId::gameHighscores, "tHIGHSCORES", "/gamescore", AppScreenId::games},
      {AppScreenId::gameWallet, "tWALLET", "/game-wallet", AppScreenId::games},
      {AppScreenId::gamePlayers, "tPLAYER", "/game-players", AppScreenId::games},
      {AppScreenId::profile, "tPROFILE", "/profile", std::nullopt},
      {AppScreenId::achievements, "tACHIEVEMENTS", "/achievements", std::nullopt},
      {AppScreenId::showroom, "tSHOWROOM_TITLE", "/showroom", std::nullopt},
      {AppScreenId::help, "tHELP_AND_SETTINGS", "/help", std::nullopt},
      {AppScreenId::helpIndex, "tHELP_INDEX_TITLE", std::nullopt, AppScreenId::help},
      {AppScreenId::navigationMap, "tNAV_MAP_TITLE", std::nullopt, AppScreenId::help},
      {AppScreenId::storageSettings, "tSTORAGE_SETTINGS", "/storage", std::nullopt},
      {AppScreenId::faq, "tFAQ", std::nullopt, AppScreenId::help},
  };
  return table;
}

const std::vector<AppUiAction>& actionTable() {
  static const std::vector<AppUiAction> table{
      {"nav.home", "tSTART", AppScreenId::home, AppPlacement::bottomNav, AppScreenId::home, std::nullopt},
      {"nav.search", "tSEARCH", AppScreenId::home, AppPlacement::bottomNav, AppScreenId::search, std::nullopt},
      {"nav.gardens", "tGARDENS", AppScreenId::home, AppPlacement::bottomNav, AppScreenId::gardens, std::nullopt},
      {"nav.community", "tCOMMUNITY", AppScreenId::home, AppPlacement::bottomNav, AppScreenId::community, std::nullopt},
      {"nav.games", "tGAMES", AppScreenId::home, AppPlacement::bottomNav, AppScreenId::games, std::nullopt},
      {"topbar.profile-menu", "tPROFILE", AppScreenId::home, AppPlacement::appBar, std::nullopt, "tNAV_HINT_PROFILE_MENU"},
      {"menu.messages", "tMESSAGES", AppScreenId::home, AppPlacement::topBarMenu, AppScreenId::messages, std::nullopt},
      {"menu.profile", "tPROFILE", AppScreenId::home, AppPlacement::topBarMenu, AppScreenId::profile, std::nullopt},
      {"menu.achievements", "tACHIEVEMENTS", AppScreenId::home, AppPlacement::topBarMenu, AppScreenId::achievements, std::nullopt},
      {"menu.showroom", "tSHOWROOM_TITLE", AppScreenId::home, AppPlacement::topBarMenu, AppScreenId::showroom, std::nullopt},
      {"menu.help", "tHELP_AND_SETTINGS", AppScreenId::home, AppPlacement::topBarMenu, AppScreenId::help, std::nullopt},
      {"menu.knowledge", "tKNOWLEDGE_HUB", AppScreenId::home, AppPlacement::topBarMenu, AppScreenId::learn, std::nullopt},
      {"menu.storage", "tSTORAGE_SETTINGS", AppScreenId::home, AppPlacement::topBarMenu, AppScreenId::storageSettings, std::nullopt},
      {"menu.wallet", "tWALLET", AppScreenId::home, AppPlacement::topBarMenu, AppScreenId::gameWallet, std::nullopt},
      {"menu.updates", "tUPDATES", AppScreenId::home, AppPlacement::topBarMenu, std::nullopt, "tNAV_HINT_UPDATES"},
      {"search.ai", "tAI_SEARCH_BUTTON", AppScreenId::search, AppPlacement::body, std::nullopt, "tNAV_HINT_AI_SEARCH"},
      {"search.reset-filter", "tRESET_FILTER", AppScreenId::search, AppPlacement::body, std::nullopt, std::nullopt},
      {"search.tab.plants", "tPLANTS", AppScreenId::search, AppPlacement::tab, std::nullopt, std::nullopt},
      {"search.tab.favorites", "tFAVORITES", AppScreenId::search, AppPlacement::tab, std::nullopt, std::nullopt},
      {"search.tab.gardens", "tGARDENS", AppScreenId::search, AppPlacement::tab, std::nullopt, "tNAV_HINT_SEARCH_IN_GARDENS"},
      {"search.tab.animals", "tANIMALS", AppScreenId::search, AppPlacement::tab, std::nullopt, std::nullopt},
      {"search.tab.in-garden", "tIN_GARDEN", AppScreenId::search, AppPlacement::tab, std::nullopt, std::nullopt},
      {"gardens.create", "tADDNEW_GARDEN", AppScreenId::gardens, AppPlacement::body, AppScreenId::gardenDetail, "tNAV_HINT_CREATE_GARDEN"},
      {"gardens.nav.notes", "tNOTES", AppScreenId::gardens, AppPlacement::sectionNav, AppScreenId::notes, std::nullopt},
      {"gardens.nav.tasks", "tTASKS", AppScreenId::gardens, AppPlacement::sectionNav, AppScreenId::tasks, std::nullopt},
      {"gardens.nav.clients", "tCLIENTS", AppScreenId::gardens, AppPlacement::sectionNav, AppScreenId::clients, "tNAV_HINT_CLIENTS_BUSINESS"},
      {"garden.tab.dashboard", "tDASHBOARD", AppScreenId::gardenDetail, AppPlacement::tab, AppScreenId::gardenDashboard, std::nullopt},
      {"garden.tab.plants", "tPLANTS", AppScreenId::gardenDetail, AppPlacement::tab, AppScreenId::gardenPlantList, std::nullopt},
      {"garden.tab.notes", "tNOTES", AppScreenId::gardenDetail, AppPlacement::tab, std::nullopt, std::nullopt},
      {"garden.tab.tasks", "tTASKS", AppScreenId::gardenDetail, AppPlacement::tab, std::nullopt, std::nullopt},
      {"garden.gallery", "tGALLERY", AppScreenId::gardenDetail, AppPlacement::body, AppScreenId::gallery, std::nullopt},
      {"garden.swipe", "tSWIPE_PLANTS", AppScreenId::gardenDetail, AppPlacement::body, AppScreenId::plantSwipe, std::nullopt},
      {"garden.export", "tEXPORT", AppScreenId::gardenDetail, AppPlacement::body, AppScreenId::gardenExport, std::nullopt},
      {"garden.edit", "tEDITGARDEN", AppScreenId::gardenDetail, AppPlacement::body, std::nullopt, std::nullopt},
      {"garden.nav.map", "tMAP", AppScreenId::gardenDetail, AppPlacement::sectionNav, AppScreenId::gardenMap, std::nullopt},
      {"garden.nav.plant-list", "tGP_LIST", AppScreenId::gardenDetail, AppPlacement::sectionNav, AppScreenId::gardenPlantList, std::nullopt},
      {"garden.nav.bilanz", "tBILANZ", AppScreenId::gardenDetail, AppPlacement::sectionNav, AppScreenId::gardenBilanz, std::nullopt},
      {"garden.nav.export", "tEXPORT", AppScreenId::gardenDetail, AppPlacement::sectionNav, AppScreenId::gardenExport, std::nullopt},
      {"garden.add-plants", "tADD_PLANTS", AppScreenId::gardenDetail, AppPlacement::fab, std::nullopt, "tNAV_HINT_ADD_PLANTS"},
      {"garden.add-plants.voice", "tVOICE", AppScreenId::gardenDetail, AppPlacement::fab, std::nullopt, "tNAV_HINT_ADD_VOICE"},
      {"garden.add-plants.photo", "tPHOTO", AppScreenId::gardenDetail, AppPlacement::fab, std::nullopt, "tNAV_HINT_ADD_PHOTO"},
      {"garden.add-plants.search", "tSEARCH", AppScreenId::gardenDetail, AppPlacement::fab, AppScreenId::search, std::nullopt},
      {"garden.add-plants.name", "tNAME", AppScreenId::gardenDetail, AppPlacement::fab, std::nullopt, "tNAV_HINT_ADD_NAME"},
      {"garden.add-plants.table", "tTABLE", AppScreenId::gardenDetail, AppPlacement::fab, std::nullopt, "tNAV_HINT_ADD_TABLE"},
      {"map.filter", "tFILTER", AppScreenId::gardenMap, AppPlacement::appBar, std::nullopt, std::nullopt},
      {"map.25d", "t25D_OPEN", AppScreenId::gardenMap, AppPlacement::appBar, AppScreenId::view25d, std::nullopt},
      {"map.play-sequence", "tMAP_PLAY_SEQUENCE", AppScreenId::gardenMap, AppPlacement::appBar, AppScreenId::playSequence, std::nullopt},
      {"map.toolbar-expand", "tEXPAND_TOOLBAR", AppScreenId::gardenMap, AppPlacement::appBar, std::nullopt, std::nullopt},
      {"map.self-sufficiency", "tSELF_SUFFICIENCY_PANEL", AppScreenId::gardenMap, AppPlacement::appBar, std::nullopt, std::nullopt},
      {"map.zoom", "tMAPHELP_ZOOM_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.grid", "tMAPHELP_GRID_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.contour-lines", "tMAPHELP_CONTOUR_LINES_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.wetness", "tMAPHELP_WETNESS_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.geo-overlays", "tMAPHELP_GEO_OVERLAYS_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.cadastre", "tMAPHELP_CADASTRE_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.shadow", "tMAPHELP_SHADOW_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.mycorrhiza", "tMAPHELP_MYCORRHIZA_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.map-style", "tMAPHELP_MAP_STYLE_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.relief", "tMAPHELP_RELIEF_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.labels", "tMAPHELP_LABELS_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.label-picker", "tMAPHELP_LABEL_PICKER_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.plant-mode", "tMAPHELP_PLANT_MODE_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.measure", "tMAPHELP_MEASURE_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.gps", "tMAPHELP_GPS_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.gps-center", "tMAPHELP_GPS_CENTER_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.path-time", "tMAPHELP_PATH_TIME_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.osm-buildings", "tMAPHELP_OSM_BUILDINGS_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.drone-photo", "tMAPHELP_DRONE_PHOTO_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.layer-panel", "tMAPHELP_LAYER_PANEL_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.settings", "tMAPHELP_SETTINGS_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"map.pdf-snapshot", "tMAPHELP_PDF_SNAPSHOT_TITLE", AppScreenId::gardenMap, AppPlacement::mapToolbar, std::nullopt, std::nullopt},
      {"community.tab.overview", "tOVERVIEW", AppScreenId::community, AppPlacement::tab, std::nullopt, std::nullopt},
      {"community.tab.search", "tSEARCH", AppScreenId::community, AppPlacement::tab, std::nullopt, std::nullopt},
      {"community.nav.market", "tMARKET", AppScreenId::community, AppPlacement::sectionNav, AppScreenId::market, std::nullopt},
      {"community.nav.forum", "tFORUM", AppScreenId::community, AppPlacement::sectionNav, AppScreenId::forum, std::nullopt},
      {"forum.new-thread", "tFORUM_NEW_THREAD", AppScreenId::forum, AppPlacement::fab, std::nullopt, std::nullopt},
      {"forum.notifications", "tFORUM_NOTIFY_TITLE", AppScreenId::forum, AppPlacement::appBar, std::nullopt, std::nullopt},
      {"community.nav.map", "tCOMMUNITY_MAP", AppScreenId::community, AppPlacement::sectionNav, AppScreenId::communityMap, std::nullopt},
      {"market.add-entry", "tADD_NEW_ENTRY", AppScreenId::market, AppPlacement::appBar, std::nullopt, std::nullopt},
      {"community-map.filters", "tMAP_FILTERS_TITLE", AppScreenId::communityMap, AppPlacement::appBar, std::nullopt, std::nullopt},
      {"community-map.geo-overlays", "tGEO_OVERLAYS", AppScreenId::communityMap, AppPlacement::fab, std::nullopt, std::nullopt},
      {"community-map.suitability", "tSUITABILITY_FAB", AppScreenId::communityMap, AppPlacement::fab, std::nullopt, "tNAV_HINT_SUITABILITY_MAP"},
      {"games.settings", "tGAME_SETTINGS", AppScreenId::games, AppPlacement::appBar, std::nullopt, std::nullopt},
      {"games.report-problem", "tGAME_REPORT_PROBLEM", AppScreenId::games, AppPlacement::listEntry, std::nullopt, "tGAME_REPORT_PROBLEM_DESC"},
      {"games.plant-duel", "tGAME_PLANT_DUEL", AppScreenId::games, AppPlacement::body, std::nullopt, std::nullopt},
      {"games.relate-photos", "tGAME_RELATE_PHOTOS", AppScreenId::games, AppPlacement::body, std::nullopt, std::nullopt},
      {"games.relate-buckets", "tGAME_RELATE_BUCKETS", AppScreenId::games, AppPlacement::body, std::nullopt, std::nullopt},
      {"games.relate-mandala", "tGAME_RELATE_MANDALA", AppScreenId::games, AppPlacement::body, std::nullopt, std::nullopt},
      {"games.whoami-text", "tGAMEWHOAMITEXT", AppScreenId::games, AppPlacement::body, std::nullopt, std::nullopt},
      {"games.whoami-tcg", "tGAMEWHOAMITCG", AppScreenId::games, AppPlacement::body, std::nullopt, std::nullopt},
      {"games.design-duel-cards", "tGAME_DESIGN_DUELL_CARDS", AppScreenId::games, AppPlacement::body, std::nullopt, std::nullopt},
      {"games.design-contest", "tGAME_DESIGN_CONTEST", AppScreenId::games, AppPlacement::body, std::nullopt, std::nullopt},
      {"games.tycoon", "tGAME_TYCOON", AppScreenId::games, AppPlacement::body, std::nullopt, std::nullopt},
      {"games.nav.highscores", "tHIGHSCORES", AppScreenId::games, AppPlacement::sectionNav, AppScreenId::gameHighscores, std::nullopt},
      {"games.nav.wallet", "tWALLET", AppScreenId::games, AppPlacement::sectionNav, AppScreenId::gameWallet, std::nullopt},
      {"games.nav.players", "tPLAYER", AppScreenId::games, AppPlacement::sectionNav, AppScreenId::gamePlayers, std::nullopt},
      {"help.navigation-map", "tNAV_MAP_TITLE", AppScreenId::help, AppPlacement::listEntry, AppScreenId::navigationMap, std::nullopt},
      {"help.tour-index", "tHELP_INDEX_TITLE", AppScreenId::help, AppPlacement::listEntry, AppScreenId::helpIndex, std::nullopt},
      {"help.language", "tLANGUAGE", AppScreenId::help, AppPlacement::listEntry, std::nullopt, std::nullopt},
      {"knowledge.faq", "tKNOWLEDGE_FAQ_IN_APP", AppScreenId::learn, AppPlacement::body, AppScreenId::faq, std::nullopt},
      {"help.forum-notifications", "tFORUM_NOTIFY_TITLE", AppScreenId::help, AppPlacement::listEntry, std::nullopt, std::nullopt},
      {"help.faq", "tFAQ", AppScreenId::help, AppPlacement::listEntry, AppScreenId::faq, std::nullopt},
      {"help.contact", "tCONTACT_US", AppScreenId::help, AppPlacement::listEntry, std::nullopt, std::nullopt},
      {"help.report-bug", "tREPORT_BUG", AppScreenId::help, AppPlacement::listEntry, std::nullopt, std::nullopt},
  };
  return table;
}

const char* screenName(AppScreenId id) {
  static const char* names[] = {
      "home", "search", "gardens", "gardenDetail", "gardenDashboard", "gardenPlantList", "gardenMap",
      "gardenBilanz", "gardenExport", "gardenCalendar", "gallery", "plantSwipe", "addPlants", "visionWizard",
      "view25d", "playSequence", "notes", "tasks", "clients", "community", "communityMap", "market", "events",
      "messages", "learn", "forum", "games", "gameHighscores", "gameWallet", "gamePlayers", "profile",
      "achievements", "showroom", "help", "helpIndex", "navigationMap", "storageSettings", "faq"};
  return names[static_cast<int>(id)];
}

}  // namespace

std::string toString(AppScreenId id) { return std::string("AppScreenId.") + screenName(id); }

std::string toString(AppPlacement placement) {
  static const char* names[] = {"bottomNav", "sectionNav", "topBarMenu", "appBar",   "tab",
                                "body",      "fab",        "mapToolbar", "listEntry"};
  return std::string("AppPlacement.") + names[static_cast<int>(placement)];
}

const char* placeKey(AppPlacement placement) {
  static const char* keys[] = {"tNAV_PLACE_BOTTOM_NAV", "tNAV_PLACE_SECTION_NAV", "tNAV_PLACE_TOP_BAR_MENU",
                               "tNAV_PLACE_APP_BAR",    "tNAV_PLACE_TAB",         "tNAV_PLACE_BODY",
                               "tNAV_PLACE_FAB",        "tNAV_PLACE_MAP_TOOLBAR", "tNAV_PLACE_LIST_ENTRY"};
  return keys[static_cast<int>(placement)];
}

std::string toString(ObserverStateCode code) {
  static const char* names[] = {"INITIAL", "LOADING", "FAILURE", "SUCCESS", "SUCCESS_FILTERED"};
  return std::string("ObserverStateCode.") + names[static_cast<int>(code)];
}

const std::vector<AppScreen>& appScreens() { return screenTable(); }
const std::vector<AppUiAction>& appUiActions() { return actionTable(); }

const AppScreen* kAppScreensById(AppScreenId id) {
  static const auto byId = [] {
    std::map<AppScreenId, const AppScreen*> map;
    for (const auto& s : screenTable()) map.emplace(s.id, &s);
    return map;
  }();
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

const AppUiAction* kAppUiActionsById(const std::string& id) {
  static const auto byId = [] {
    std::map<std::string, const AppUiAction*> map;
    for (const auto& a : actionTable()) map.emplace(a.id, &a);
    return map;
  }();
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

std::string mapTopicActionId(const std::string& topicName) {
  std::string out = "map.";
  for (char c : topicName) {
    if (c >= 'A' && c <= 'Z') {
      out += '-';
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<NavSection> buildNavigationMap() {
  auto title = [](std::optional<AppScreenId> id) -> std::optional<std::string> {
    if (!id) return std::nullopt;
    const AppScreen* screen = kAppScreensById(*id);
    if (!screen) return std::nullopt;
    return tr(screen->titleKey);
  };
  std::map<AppScreenId, std::vector<std::string>> reachedVia;
  for (const auto& action : appUiActions()) {
    if (!action.target || *action.target == action.screen) continue;
    reachedVia[*action.target].push_back(
        tr("tNAV_REACHED_VIA", {{"label", tr(action.labelKey)}, {"screen", title(action.screen).value_or("")}}));
  }
  std::vector<NavSection> sections;
  std::function<void(const AppScreen&, int)> visit = [&](const AppScreen& screen, int depth) {
    NavSection section;
    section.title = tr(screen.titleKey);
    if (auto it = reachedVia.find(screen.id); it != reachedVia.end()) section.reachedVia = it->second;
    section.depth = depth;
    for (const auto& action : appUiActions()) {
      if (action.screen != screen.id) continue;
      section.lines.push_back({action, tr(action.labelKey), tr(placeKey(action.placement)), title(action.target),
                               action.hintKey ? std::optional<std::string>(tr(*action.hintKey)) : std::nullopt});
    }
    sections.push_back(std::move(section));
    for (const auto& child : appScreens()) {
      if (child.parent == screen.id) visit(child, depth + 1);
    }
  };
  for (const auto& screen : appScreens()) {
    if (!screen.parent) visit(screen, 0);
  }
  return sections;
}

}  // namespace grv
