#pragma once
// The UI map: the app's screens (title key, route path, parent) and the controls that lead
// somewhere (a stable id, label key, screen, place on the screen, target screen, hint). The ids
// are the semantics ids of the controls; the navigation map of the help pages is built from the
// two tables.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace grv {

enum class AppScreenId {
  home, search, gardens, gardenDetail, gardenDashboard, gardenPlantList, gardenMap, gardenBilanz,
  gardenExport, gardenCalendar, gallery, plantSwipe, addPlants, visionWizard, view25d, playSequence,
  notes, tasks, clients, community, communityMap, market, events, messages, learn, forum, games,
  gameHighscores, gameWallet, gamePlayers, profile, achievements, showroom, help, helpIndex,
  navigationMap, storageSettings, faq,
};
// "AppScreenId." followed by the value name.
std::string toString(AppScreenId id);

enum class AppPlacement { bottomNav, sectionNav, topBarMenu, appBar, tab, body, fab, mapToolbar, listEntry };
std::string toString(AppPlacement placement);
// The translation key that names the place in the navigation map.
const char* placeKey(AppPlacement placement);

struct AppScreen {
  AppScreenId id;
  std::string titleKey;
  std::optional<std::string> path;
  std::optional<AppScreenId> parent;  // none: a top-level screen
};

struct AppUiAction {
  std::string id;
  std::string labelKey;
  AppScreenId screen;
  AppPlacement placement;
  std::optional<AppScreenId> target;
  std::optional<std::string> hintKey;
};

// Both built once, in table order.
const std::vector<AppScreen>& appScreens();
const std::vector<AppUiAction>& appUiActions();
const AppScreen* kAppScreensById(AppScreenId id);
const AppUiAction* kAppUiActionsById(const std::string& id);

// The id of a map help topic: every capital A-Z becomes "-" and its lower case, after "map.".
std::string mapTopicActionId(const std::string& topicName);

struct NavLine {
  AppUiAction action;
  std::string label;
  std::string place;
  std::optional<std::string> targetTitle;
  std::optional<std::string> hint;
};

struct NavSection {
  std::string title;
  std::vector<std::string> reachedVia;
  std::vector<NavLine> lines;
  int depth = 0;
};

// One section per screen, parents before children, translated in the current language.
std::vector<NavSection> buildNavigationMap();

// The status codes of the plant search and favourites state holders.
enum class ObserverStateCode { INITIAL, LOADING, FAILURE, SUCCESS, SUCCESS_FILTERED };
std::string toString(ObserverStateCode code);

}  // namespace grv
