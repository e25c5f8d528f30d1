#include "app/1_presentation/core/navigation/page_frames.h"

#include <QLabel>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "app/1_presentation/core/navigation/app_bottom_bar_garden_profile.h"
#include "app/1_presentation/core/navigation/responsive_main_scaffold.h"
#include "app/1_presentation/core/navigation/section_destinations.h"
#include "app/1_presentation/core/widgets/page_bar.h"
#include "app/1_presentation/routes/placeholder_page.h"
#include "app/2_application/garden/active_garden_bloc_holder.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_plant.h"
#include "platform/di/service_locator.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

enum class FrameSection { none, garden, gardenItem, gardenPlantDetail, market, messages, game };

struct PageFrameRow {
  std::string_view page;
  int mainIndex;
  FrameSection section;
  std::optional<int> sectionIndex;
};

// The pages of the section table, by the route table's page names.
constexpr std::array kPageFrameRows{
    PageFrameRow{"HomePage", 0, FrameSection::none, std::nullopt},
    PageFrameRow{"SearchPage", 1, FrameSection::none, std::nullopt},
    PageFrameRow{"DetailsPage", 1, FrameSection::none, std::nullopt},
    PageFrameRow{"DetailsPageWithPageView", 1, FrameSection::none, std::nullopt},
    PageFrameRow{"GardenPages", 2, FrameSection::garden, 0},
    PageFrameRow{"NotesListPage", 2, FrameSection::garden, 1},
    PageFrameRow{"TasksListPage", 2, FrameSection::garden, 2},
    PageFrameRow{"GardenClientsPage", 2, FrameSection::garden, 3},
    PageFrameRow{"GardenDetailPage", 2, FrameSection::gardenItem, 0},
    PageFrameRow{"PlantEditPage", 2, FrameSection::gardenItem, 1},
    PageFrameRow{"EditPlantListPage", 2, FrameSection::gardenItem, 1},
    PageFrameRow{"GardenDetailDashboardPage", 2, FrameSection::gardenItem, 2},
    PageFrameRow{"GardenPlantDetailPage", 2, FrameSection::gardenPlantDetail, std::nullopt},
    PageFrameRow{"MarketPage", 3, FrameSection::market, 0},
    PageFrameRow{"EventsPage", 3, FrameSection::market, 0},
    PageFrameRow{"ForumPage", 3, FrameSection::market, 1},
    PageFrameRow{"CommunityPage", 3, FrameSection::market, 2},
    PageFrameRow{"CommunityMapPage", 3, FrameSection::market, 3},
    PageFrameRow{"MessagesPage", 3, FrameSection::messages, 2},
    PageFrameRow{"HelpPage", 3, FrameSection::none, std::nullopt},
    PageFrameRow{"GamePage", 4, FrameSection::game, 0},
    PageFrameRow{"GamePlantDuelPlayPage", 4, FrameSection::game, 0},
    PageFrameRow{"GameRelatePlayPage", 4, FrameSection::game, 0},
    PageFrameRow{"GameWhoAmIPlayPage", 4, FrameSection::game, 0},
    PageFrameRow{"GameRelateScorePage", 4, FrameSection::game, 1},
    PageFrameRow{"GameLeaderboardPage", 4, FrameSection::game, 1},
    PageFrameRow{"GameWalletPage", 4, FrameSection::game, 2},
    PageFrameRow{"GamePlayersPage", 4, FrameSection::game, 3},
    PageFrameRow{"SurvivalHubPage", 4, FrameSection::none, std::nullopt},
};

// The stored garden of the view tree's GardenBloc with this id, if it has one.
std::optional<Garden> storedGardenForFrame(std::int64_t id) {
  if (!sl().isRegistered<ActiveGardenBlocHolder>()) return std::nullopt;
  auto bloc = std::dynamic_pointer_cast<GardenBloc>(sl().get<ActiveGardenBlocHolder>()->gardenBloc());
  if (!bloc) return std::nullopt;
  return bloc->latestStoredGarden(id);
}

std::optional<Garden> frameGarden(const FrameSubject& subject) {
  if (subject.garden && subject.garden->id) return *subject.garden;
  std::optional<std::int64_t> id = subject.gardenId;
  if (!id && subject.gardenPlant) id = subject.gardenPlant->gardenId;
  if (!id) return std::nullopt;
  if (auto stored = storedGardenForFrame(*id)) return stored;
  Garden unknown;
  unknown.id = *id;
  return unknown;
}

std::vector<MainDestination> frameSectionTable(FrameSection section, const FrameSubject& subject) {
  switch (section) {
    case FrameSection::none: return {};
    case FrameSection::garden: return gardenSectionDestinations();
    case FrameSection::gardenItem: {
      auto garden = frameGarden(subject);
      return garden ? gardenItemSectionDestinations(*garden) : std::vector<MainDestination>{};
    }
    case FrameSection::gardenPlantDetail: {
      auto garden = frameGarden(subject);
      if (!garden || !subject.gardenPlant) return {};
      return gardenPlantDetailSectionDestinations(*garden, *subject.gardenPlant);
    }
    case FrameSection::market: return marketSectionDestinations();
    case FrameSection::messages: return messagesSectionDestinations();
    case FrameSection::game: return gameSectionDestinations();
  }
  return {};
}

}  // namespace

std::optional<PageFramePlan> pageFramePlan(std::string_view pageName, const FrameSubject& subject) {
  for (const auto& row : kPageFrameRows) {
    if (row.page != pageName) continue;
    PageFramePlan plan;
    plan.mainIndex = row.mainIndex;
    plan.section = frameSectionTable(row.section, subject);
    if (!plan.section.empty()) plan.sectionIndex = row.sectionIndex;
    return plan;
  }
  return std::nullopt;
}

QWidget* makeFramedPlaceholderPage(const QString& screenName, const QString& argsText, const FrameSubject& subject) {
  auto plan = pageFramePlan(screenName.toStdString(), subject);
  if (!plan) return makePlaceholderPage(screenName, argsText);
  MainScaffoldOptions options;
  options.mainIndex = plan->mainIndex;
  options.sectionDestinations = std::move(plan->section);
  options.sectionIndex = plan->sectionIndex;
  PageBarSpec bar;
  bar.id = QStringLiteral("page");
  bar.title = screenName;
  options.appBar = makePageBar(nullptr, bar);
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(32, 16, 32, 32);
  column->addStretch(1);
  options.body = body;
  // The garden's own page has the garden's bottom bar on narrow windows.
  if (screenName == QLatin1String("GardenDetailPage")) {
    if (auto garden = frameGarden(subject)) options.sectionBottomBar = new AppBottomBarGardenProfile(*garden);
  }
  auto* frame = new ResponsiveMainScaffold(std::move(options));
  frame->setProperty("screenName", screenName);
  frame->setProperty("routeArgs", argsText);
  return frame;
}

}  // namespace grv
