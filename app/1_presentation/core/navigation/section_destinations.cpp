#include "app/1_presentation/core/navigation/section_destinations.h"

#include <memory>
#include <stdexcept>

#include "app/1_presentation/core/navigation/badge_icon.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/open_garden_map.h"
#include "app/1_presentation/garden/widgets/plants/open_garden_plant_species.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/badge/badge_cubit.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_plant.h"
#include "platform/router/router.h"

namespace grv {

namespace {

enum class SectionMove { replaceAll, replace, push };

void moveToSectionRoute(QWidget* context, SectionMove move, PageRouteInfo route) {
  Router& router = routerOf(context);
  switch (move) {
    case SectionMove::replaceAll: static_cast<void>(router.replaceAll(std::move(route))); break;
    case SectionMove::replace: static_cast<void>(router.replace(std::move(route))); break;
    case SectionMove::push: static_cast<void>(router.push(std::move(route))); break;
  }
}

// An entry with the symbol's outlined form, its filled form when selected, and a tap that moves
// to a route made when tapped.
template <class MakeRoute>
MainDestination sectionEntry(std::string labelKey, std::optional<std::string> semanticsId, NavSymbol symbol,
                             SectionMove move, MakeRoute makeRoute) {
  MainDestination d;
  d.labelKey = std::move(labelKey);
  d.semanticsId = std::move(semanticsId);
  d.icon = navGlyph(symbol, false);
  d.selectedIcon = navGlyph(symbol, true);
  d.onTap = [move, makeRoute](QWidget* context) { moveToSectionRoute(context, move, makeRoute()); };
  return d;
}

NavIconBuilder badgeBuilder(NavSymbol symbol, BadgeIcon::CountSelector count) {
  return [symbol, count](QWidget*, bool selected) -> QWidget* {
    return new BadgeIcon(navGlyph(symbol, selected), count);
  };
}

std::shared_ptr<const Garden> sharedGardenWithId(const Garden& garden, const char* table) {
  if (!garden.id) throw std::invalid_argument(std::string(table) + ": the garden has no id");
  return std::make_shared<const Garden>(garden);
}

// The first entry of both garden tables: the garden itself, labelled with its name.
MainDestination gardenEntry(const std::shared_ptr<const Garden>& garden) {
  const std::int64_t id = *garden->id;
  auto entry = sectionEntry("tMYGARDEN", std::nullopt, NavSymbol::yard, SectionMove::replaceAll,
                            [id] { return PageRouteInfo(GardenDetailRoute(id)); });
  // A garden the view tree does not know yet (only its id) keeps the translated label.
  if (!garden->name.empty()) entry.label = QString::fromStdString(garden->name);
  return entry;
}

}  // namespace

const std::vector<MainDestination>& gardenSectionDestinations() {
  static const std::vector<MainDestination> table = [] {
    std::vector<MainDestination> t;
    t.push_back(sectionEntry("tGARDENS", std::nullopt, NavSymbol::nature, SectionMove::replaceAll,
                             [] { return PageRouteInfo(GardenRoutes()); }));
    t.push_back(sectionEntry("tNOTES", "gardens.nav.notes", NavSymbol::noteAlt, SectionMove::replace,
                             [] { return PageRouteInfo(NotesListRoute()); }));
    t.push_back(sectionEntry("tTASKS", "gardens.nav.tasks", NavSymbol::taskAlt, SectionMove::replace,
                             [] { return PageRouteInfo(TasksListRoute()); }));
    t.push_back(sectionEntry("tCLIENTS", "gardens.nav.clients", NavSymbol::peopleAlt, SectionMove::replace,
                             [] { return PageRouteInfo(GardenClientsRoute()); }));
    return t;
  }();
  return table;
}

std::vector<MainDestination> gardenItemSectionDestinations(const Garden& garden) {
  auto shared = sharedGardenWithId(garden, "gardenItemSectionDestinations");
  const std::int64_t id = *shared->id;
  std::vector<MainDestination> t;
  t.push_back(gardenEntry(shared));
  t.push_back(sectionEntry("tGP_LIST", "garden.nav.plant-list", NavSymbol::localFlorist, SectionMove::push,
                           [shared] { return PageRouteInfo(PlantEditRoute(shared)); }));
  t.push_back(sectionEntry("tBILANZ", "garden.nav.bilanz", NavSymbol::stackedBarChart, SectionMove::push,
                           [id] { return PageRouteInfo(GardenDetailDashboardRoute(id)); }));
  t.push_back(sectionEntry("tEXPORT", "garden.nav.export", NavSymbol::download, SectionMove::push,
                           [shared] { return PageRouteInfo(GardenExportRoute(shared)); }));
  return t;
}

std::vector<MainDestination> gardenPlantDetailSectionDestinations(const Garden& garden, const GardenPlant& gardenPlant) {
  auto shared = sharedGardenWithId(garden, "gardenPlantDetailSectionDestinations");
  std::vector<MainDestination> t;
  t.push_back(gardenEntry(shared));
  t.push_back(sectionEntry("tGP_LIST", std::nullopt, NavSymbol::localFlorist, SectionMove::push,
                           [shared] { return PageRouteInfo(PlantEditRoute(shared)); }));
  MainDestination here;
  here.labelKey = "tHERE";
  here.icon = navGlyph(NavSymbol::locationOn, false);
  here.selectedIcon = navGlyph(NavSymbol::locationOn, true);
  here.onTap = [shared](QWidget* context) { spawn(openGardenMapOrDraw(context, *shared)); };
  t.push_back(std::move(here));
  MainDestination plant;
  plant.labelKey = "tPLANT";
  plant.icon = navGlyph(NavSymbol::eco, false);
  plant.selectedIcon = navGlyph(NavSymbol::eco, true);
  auto sharedPlant = std::make_shared<const GardenPlant>(gardenPlant);
  plant.onTap = [sharedPlant](QWidget* context) { spawn(openGardenPlantSpeciesOrVariety(context, *sharedPlant)); };
  t.push_back(std::move(plant));
  return t;
}

const std::vector<MainDestination>& marketSectionDestinations() {
  static const std::vector<MainDestination> table = [] {
    std::vector<MainDestination> t;
    t.push_back(sectionEntry("tMARKET", "community.nav.market", NavSymbol::storefront, SectionMove::replace,
                             [] { return PageRouteInfo(MarketRoute()); }));
    t.back().iconBuilder = badgeBuilder(NavSymbol::storefront, [](const BadgeState& s) { return s.market; });
    t.push_back(sectionEntry("tFORUM", "community.nav.forum", NavSymbol::forum, SectionMove::replace,
                             [] { return PageRouteInfo(ForumRoute()); }));
    t.push_back(sectionEntry("tCOMMUNITY", std::nullopt, NavSymbol::publicGlobe, SectionMove::replaceAll,
                             [] { return PageRouteInfo(CommunityRoute()); }));
    t.back().iconBuilder = badgeBuilder(NavSymbol::publicGlobe, nullptr);
    t.push_back(sectionEntry("tCOMMUNITY_MAP", "community.nav.map", NavSymbol::gpsFixed, SectionMove::replace,
                             [] { return PageRouteInfo(CommunityMapRoute()); }));
    t.back().iconBuilder = badgeBuilder(NavSymbol::gpsFixed, [](const BadgeState& s) { return s.comments; });
    return t;
  }();
  return table;
}

const std::vector<MainDestination>& messagesSectionDestinations() {
  static const std::vector<MainDestination> table = [] {
    std::vector<MainDestination> t;
    t.push_back(sectionEntry("tCOMMUNITY", std::nullopt, NavSymbol::publicGlobe, SectionMove::replaceAll,
                             [] { return PageRouteInfo(CommunityRoute()); }));
    t.push_back(sectionEntry("tMARKET", std::nullopt, NavSymbol::storefront, SectionMove::replaceAll,
                             [] { return PageRouteInfo(MarketRoute()); }));
    t.back().iconBuilder = badgeBuilder(NavSymbol::storefront, [](const BadgeState& s) { return s.market; });
    MainDestination messages;
    messages.labelKey = "tMESSAGES";
    messages.icon = navGlyph(NavSymbol::message, false);
    messages.selectedIcon = navGlyph(NavSymbol::message, true);
    messages.iconBuilder = badgeBuilder(NavSymbol::message, [](const BadgeState& s) { return s.messages; });
    t.push_back(std::move(messages));  // no tap: the entry does nothing
    return t;
  }();
  return table;
}

const std::vector<MainDestination>& gameSectionDestinations() {
  static const std::vector<MainDestination> table = [] {
    std::vector<MainDestination> t;
    t.push_back(sectionEntry("tGAMES", std::nullopt, NavSymbol::videogame, SectionMove::replaceAll,
                             [] { return PageRouteInfo(GameRoute()); }));
    t.push_back(sectionEntry("tHIGHSCORES", "games.nav.highscores", NavSymbol::leaderboard, SectionMove::replace,
                             [] { return PageRouteInfo(GameRelateScoreRoute()); }));
    t.push_back(sectionEntry("tWALLET", "games.nav.wallet", NavSymbol::wallet, SectionMove::replace,
                             [] { return PageRouteInfo(GameWalletRoute()); }));
    t.push_back(sectionEntry("tPLAYER", "games.nav.players", NavSymbol::person, SectionMove::replace,
                             [] { return PageRouteInfo(GamePlayersRoute()); }));
    return t;
  }();
  return table;
}

}  // namespace grv
