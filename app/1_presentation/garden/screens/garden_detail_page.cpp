#include "app/1_presentation/garden/screens/garden_detail_page.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "app/1_presentation/core/navigation/router_of.h"
#include "app/1_presentation/core/ui_mode_app_settings.h"
#include "app/1_presentation/core/widgets/guest_gate.h"
#include "app/1_presentation/garden/beds/plants_tab_mode.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/open_garden_map.h"
#include "app/1_presentation/garden/screens/garden_detail_rules.h"
#include "app/1_presentation/garden/utils/garden_planning_visibility_service.h"
#include "app/1_presentation/garden/utils/sync_garden_with_groups.h"
#include "app/1_presentation/garden/widgets/garden_edit_widgets/edit_garden_dialog.h"
#include "app/1_presentation/garden/widgets/roadmap/roadmap_quest_actions.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/2_application/core/app_scope.h"
#include "app/2_application/core/await_completion.h"
#include "app/2_application/garden_area/garden_area_cache.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/garden_detail/garden_detail_layers.h"
#include "app/2_application/search/search_filter_cubit.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/repositories/message_repository.h"
#include "app/3_domain/services/garden_area_summary.h"
#include "app/4_infrastructure/repositories/garden_backend_services.h"
#include "app/core/account_settings.h"
#include "app/core/analytics_bridge.h"
#include "app/core/user_preferences.h"
#include "app/utils/conversation_id_helper.h"
#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"

namespace grv {

namespace {

constexpr auto kDetailExploreDelay = std::chrono::seconds(60);
constexpr auto kDetailTabSwitchPause = std::chrono::milliseconds(250);

Task<std::optional<std::int64_t>> detailClaimReward(std::shared_ptr<GardenRoadmapRewardService> service,
                                                    std::int64_t gardenId) {
  const RoadmapRewardResult result = co_await service->claim(gardenId);
  if (const auto* granted = std::get_if<RoadmapRewardGranted>(&result)) co_return std::int64_t(granted->amount);
  co_return std::nullopt;
}

Task<bool> detailVisionStored(std::shared_ptr<GardenVisionRepository> visions, std::int64_t gardenId) {
  using Answer = Result<std::optional<GardenVision>, content::Failure>;
  std::function<void(std::function<void(Answer)>)> call = [visions, gardenId](std::function<void(Answer)> done) {
    visions->getVision(gardenId, std::move(done));
  };
  const Answer answer = co_await awaitCallback(std::move(call));
  if (!answer) throw std::runtime_error(answer.error().debugLabel());
  if (!*answer) co_return false;
  const GardenVision& vision = **answer;
  co_return (vision.vision && !vision.vision->empty()) || !vision.existingElements.empty() ||
      !vision.desiredElements.empty();
}

Task<Result<Garden, DBFailure>> detailLocalGarden(std::shared_ptr<GardenRepository> gardens, std::int64_t gardenId) {
  std::function<void(std::function<void(Result<Garden, DBFailure>)>)> call =
      [gardens, gardenId](std::function<void(Result<Garden, DBFailure>)> done) {
        gardens->getGardenLocal(gardenId, std::move(done));
      };
  co_return co_await awaitCallback(std::move(call));
}

std::size_t detailPlantsHash(const Garden& garden) {
  const std::size_t count = garden.gardenPlants.size();
  const auto size = static_cast<std::size_t>(garden.size.value_or(0));
  return count * 1000003u ^ size;
}

Json detailKeysOf(const Json& map) {
  Json keys = Json::array();
  if (map.is_object())
    for (const auto& [key, value] : map.items()) keys.push_back(key);
  return keys;
}

}  // namespace

bool& gardenCalendarExpanded() {
  static bool expanded = false;
  return expanded;
}

GardenDetailDeps GardenDetailDeps::fromApp() {
  GardenDetailDeps deps;
  AppScope* scope = AppScope::current();
  ServiceLocator& locator = scope ? scope->locator() : sl();
  std::shared_ptr<ConnectivityCubit> connectivity;
  if (scope) {
    deps.gardenBloc = scope->gardenBloc();
    deps.noteBloc = scope->noteBloc();
    deps.users = scope->userCubit();
    deps.appSettings = scope->appSettings();
    connectivity = scope->connectivityCubit();
  }
  if (locator.isRegistered<GardenRoadmapCubit>()) deps.roadmap = locator.get<GardenRoadmapCubit>();
  deps.layers = makeStoredGardenDetailLayers(locator);
  if (locator.isRegistered<GardenAreaCache>()) deps.areaCache = locator.get<GardenAreaCache>();
  if (locator.isRegistered<GardenRepository>()) deps.gardens = locator.get<GardenRepository>();
  if (locator.isRegistered<MessageRepository>()) deps.messages = locator.get<MessageRepository>();
  if (locator.isRegistered<GardenRoadmapRewardService>()) {
    auto service = locator.get<GardenRoadmapRewardService>();
    deps.claimReward = [service](std::int64_t gardenId) { return detailClaimReward(service, gardenId); };
  }
  if (locator.isRegistered<GardenVisionRepository>()) {
    auto visions = locator.get<GardenVisionRepository>();
    deps.visionStored = [visions](std::int64_t gardenId) { return detailVisionStored(visions, gardenId); };
  }
  std::weak_ptr<ConnectivityCubit> weakConnectivity = connectivity;
  deps.isOnline = [weakConnectivity] {
    auto cubit = weakConnectivity.lock();
    return cubit && cubit->hasInternetAccess();
  };
  deps.rewardAmount = accountSettings().roadmapCompletionReward;
  deps.consultantUserId = accountSettings().consultantUserId;
  return deps;
}

GardenDetailPage::GardenDetailPage(std::int64_t gardenId, bool isOwningGarden, GardenDetailDeps deps, QWidget* parent)
    : QWidget(parent),
      gardenId_(gardenId),
      isOwningGarden_(isOwningGarden),
      deps_(std::move(deps)),
      scheduler_(deps_.scheduler ? *deps_.scheduler : scheduler()) {
  setObjectName(QStringLiteral("garden.detail"));
  if (!deps_.showIntro) deps_.showIntro = [](QWidget* c, GardenRoadmapState s) { return showRoadmapIntroSheet(c, std::move(s)); };
  if (!deps_.showLevelUp) deps_.showLevelUp = [](QWidget* c, int level, GardenQuest q) { return showGardenLevelUpSheet(c, level, q); };
  if (!deps_.confirmSkip) deps_.confirmSkip = [](QWidget* c, int reward) { return showRoadmapSkipDialog(c, reward); };
  if (!deps_.questAction) deps_.questAction = [](QWidget* c, GardenQuest q, std::shared_ptr<GardenRoadmapCubit> cubit, Garden g,
                           std::optional<std::string> userId) {
      return runGardenQuestAction(c, q, std::move(cubit), std::move(g), std::move(userId));
    };
  if (!deps_.editGarden) deps_.editGarden = [](QWidget* c, Garden g) { return showEditGardenDialog(c, std::move(g)); };
  if (!deps_.syncWithGroups) deps_.syncWithGroups = [](QWidget* c, Garden g) { return syncGardenWithGroups(c, std::move(g)); };
  if (!deps_.ensureRegistered) deps_.ensureRegistered = [](QWidget* c) { return GuestGate::ensureRegistered(c); };
  if (!deps_.roadmap && deps_.gardens) deps_.roadmap = std::make_shared<GardenRoadmapCubit>(deps_.gardens);

  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);

  if (deps_.gardenBloc) {
    gardenState_ = deps_.gardenBloc->state();
    gardenSub_ = deps_.gardenBloc->stream().listen([this](const GardenState& next) {
      const GardenState previous = gardenState_;
      gardenState_ = next;
      onGardenState(previous, next);
    });
  }
  if (deps_.noteBloc) {
    noteState_ = deps_.noteBloc->state();
    noteSub_ = deps_.noteBloc->stream().listen([this](const NoteState& next) {
      noteState_ = next;
      onNoteState(next);
    });
  }
  if (deps_.roadmap) {
    roadmapState_ = deps_.roadmap->state();
    roadmapSub_ = deps_.roadmap->stream().listen([this](const GardenRoadmapState& next) {
      const GardenRoadmapState previous = roadmapState_;
      roadmapState_ = next;
      if (previous == next) return;
      if (GardenDetailRules::roadmapGatingChanged(previous, next) ||
          GardenDetailRules::roadmapVisualsChanged(previous, next))
        rebuild();
      onRoadmapChanged(next);
      maybeInitRoadmap();
    });
  }

  if (deps_.gardenBloc) {
    if (isOwningGarden_) {
      deps_.gardenBloc->add(LoadGardensEvent{});
      deps_.gardenBloc->add(SetSelectedGardenByIdEvent{gardenId_});
    } else {
      deps_.gardenBloc->add(LoadGardenByIdEvent{gardenId_});
    }
  }
  rebuild();
  spawn(startUp());
}

GardenDetailPage::~GardenDetailPage() {
  closing_ = true;
  life_.reset();
  gardenSub_.cancel();
  noteSub_.cancel();
  roadmapSub_.cancel();
  exploreTimer_.cancel();
  if (deps_.gardenBloc && !deps_.gardenBloc->isClosed()) {
    if (isOwningGarden_) {
      logger().debug("Garden page closed: clearing the selected garden " + std::to_string(gardenId_));
      deps_.gardenBloc->add(ClearSelectedGardenEvent{});
    } else {
      logger().debug("Visited garden page closed: loading the own gardens again");
      deps_.gardenBloc->add(LoadGardensEvent{});
    }
  }
  if (deps_.roadmap) deps_.roadmap->close();
}

std::optional<Garden> GardenDetailPage::currentGarden() const {
  std::optional<Garden> garden = GardenDetailRules::currentGarden(gardenState_, gardenId_);
  if (garden)
    for (const GardenPlant& plant : mergedPlants_) {
      const auto sameId = [&plant](const GardenPlant& p) { return p.id == plant.id; };
      if (std::none_of(garden->gardenPlants.begin(), garden->gardenPlants.end(), sameId))
        garden->gardenPlants.push_back(plant);
    }
  return garden;
}

bool GardenDetailPage::isSingleGarden() const { return GardenDetailRules::isSingleGarden(gardenState_); }

Router& GardenDetailPage::router() { return deps_.router ? *deps_.router : routerOf(this); }

void GardenDetailPage::track(std::string event, Json metadata) const {
  if (deps_.track) return deps_.track(std::move(event), std::move(metadata));
  trackEvent(std::move(event), std::move(metadata));
}

std::optional<std::string> GardenDetailPage::signedInUserId() const {
  if (!deps_.users || deps_.users->state().id.empty()) return std::nullopt;
  return deps_.users->state().id;
}

bool GardenDetailPage::isStaff() const {
  if (!deps_.users || !deps_.users->state().user) return false;
  const UserRole role = deps_.users->state().user->userRole();
  return role == UserRole::admin || role == UserRole::developer;
}

// ---- start-up ----

Task<void> GardenDetailPage::startUp() {
  std::weak_ptr<Life> life = life_;
  // The stored plants-tab mode and the planning guide's visibility, each on its own.
  spawnFn([this, life]() -> Task<void> {
    const PlantsTabMode mode = co_await PlantsTabModeStore::read(static_cast<int>(gardenId_));
    if (life.expired()) co_return;
    const bool beds = mode == PlantsTabMode::beds;
    if (beds == bedsMode_) co_return;
    bedsMode_ = beds;
    rebuild();
  });
  spawnFn([this, life]() -> Task<void> {
    const bool visible = co_await GardenPlanningVisibilityService::isVisible();
    if (life.expired()) co_return;
    if (visible == planningVisible_) co_return;
    planningVisible_ = visible;
    rebuild();
  });
  // After the first frame: the layers, then the roadmap.
  co_await delay(scheduler_, Duration::zero());
  if (life.expired()) co_return;
  co_await loadGardenLayers();
  if (life.expired()) co_return;
  layersLoadedOnce_ = true;
  maybeInitRoadmap();
}

// The roadmap starts once the first layer load has ended and the roadmap holds the garden: until
// then no quest done is known, and none may count as new.
void GardenDetailPage::maybeInitRoadmap() {
  if (roadmapStarted_ || !layersLoadedOnce_ || !roadmapState_.loaded || closing_) return;
  roadmapStarted_ = true;
  spawn(initRoadmap());
}

// ---- garden states ----

void GardenDetailPage::onGardenState(const GardenState& previous, const GardenState& next) {
  if (GardenDetailRules::shouldRebuildForGarden(previous, next, gardenId_)) rebuild();
  if (!std::holds_alternative<GardenLoaded>(next) && !std::holds_alternative<GardenListLoaded>(next)) return;
  const std::optional<Garden> garden = currentGarden();
  if (!garden) return;
  spawn(syncGardenOnce(*garden));
  maybeRecomputeForPlants(*garden);
  hydrateRoadmap();
}

Task<void> GardenDetailPage::syncGardenOnce(Garden garden) {
  if (fullSyncStarted_) co_return;
  fullSyncStarted_ = true;
  std::weak_ptr<Life> life = life_;
  logger().debug("Starting full garden sync for id " + std::to_string(gardenId_));
  auto withGroups = deps_.syncWithGroups;
  const Garden synced = co_await withGroups(this, garden);
  if (life.expired()) co_return;
  // The plants the local database holds that GardenBloc's garden lacks, kept by id and shown
  // after the garden's own plants.
  for (const GardenPlant& plant : synced.gardenPlants) {
    const auto sameId = [&plant](const GardenPlant& p) { return p.id == plant.id; };
    if (std::none_of(garden.gardenPlants.begin(), garden.gardenPlants.end(), sameId) &&
        std::none_of(mergedPlants_.begin(), mergedPlants_.end(), sameId))
      mergedPlants_.push_back(plant);
  }
  if (const std::optional<Garden> shown = currentGarden()) maybeRecomputeForPlants(*shown);
  rebuild();
  logger().debug("Garden sync completed for id " + std::to_string(gardenId_));
}

void GardenDetailPage::onNoteState(const NoteState& state) {
  syncRealityCheckFlag(state);
  rebuild();  // the header's photos and the notes and tasks tabs
}

void GardenDetailPage::maybeRecomputeForPlants(const Garden& garden) {
  if (plantsHash_ && *plantsHash_ == detailPlantsHash(garden)) return;
  recomputeAreaSummary();
}

void GardenDetailPage::recomputeAreaSummary() {
  const std::optional<Garden> garden = currentGarden();
  const Garden measured = garden.value_or(Garden{});
  GardenAreaSummary summary = GardenAreaSummary::from(measured, layers_);
  if (deps_.areaCache) deps_.areaCache->put(static_cast<int>(gardenId_), summary);
  if (garden) plantsHash_ = detailPlantsHash(*garden);
}

void GardenDetailPage::hydrateRoadmap() {
  if (closing_ || !deps_.roadmap) return;
  const std::optional<Garden> garden = currentGarden();
  if (!garden) return;
  logger().debug("Roadmap hydrate garden " + std::to_string(gardenId_) + " — flags: " + garden->roadmap.dump());
  GardenPatch patch;
  patch.layers = layers_;
  deps_.roadmap->hydrate(garden->copyWith(patch));
}

// ---- layers ----

Task<void> GardenDetailPage::readLayersLocally() {
  std::weak_ptr<Life> life = life_;
  auto source = deps_.layers;
  if (!source) {
    layersLoading_ = false;
    co_return;
  }
  try {
    std::vector<GardenLayer> read = co_await source->readLocal(gardenId_);
    if (life.expired()) co_return;
    layers_ = std::move(read);
    layersLoading_ = false;
    recomputeAreaSummary();
    hydrateRoadmap();
    rebuild();
    logger().debug("Garden " + std::to_string(gardenId_) + ": " + std::to_string(layers_.size()) + " layers");
  } catch (...) {
    logger().error("The garden layers could not be read from the local database",
                   describeException(std::current_exception()));
    if (life.expired()) co_return;
    layersLoading_ = false;
    rebuild();
  }
}

Task<void> GardenDetailPage::loadGardenLayers() {
  std::weak_ptr<Life> life = life_;
  co_await readLayersLocally();
  if (life.expired()) co_return;
  auto source = deps_.layers;
  if (!source) co_return;
  try {
    co_await source->refresh(gardenId_);
    if (life.expired()) co_return;
    co_await readLayersLocally();
  } catch (...) {
    logger().debug("Garden layer online-sync skipped (offline?): " + describeException(std::current_exception()));
  }
}

// ---- roadmap ----

Task<void> GardenDetailPage::initRoadmap() {
  std::weak_ptr<Life> life = life_;
  auto roadmap = deps_.roadmap;
  if (!roadmap) co_return;
  co_await roadmap->reloadFlags();
  if (life.expired()) co_return;
  reportRoadmapDiagnostics();
  primeSeenQuests();
  syncRealityCheckFlag(noteState_);
  spawn(syncVisionFlag());
  maybeStartExploreTimer();
}

void GardenDetailPage::reportRoadmapDiagnostics() {
  try {
    const std::optional<Garden> garden = currentGarden();
    Json completed = Json::array();
    for (GardenQuest quest : roadmapState_.done) completed.push_back(std::string(gardenQuestId(quest)));
    std::set<std::string> types;
    for (const GardenLayer& layer : layers_) types.insert(layer->type);
    Json layerTypes = Json::array();
    for (const auto& type : types) layerTypes.push_back(type);
    Json cubitFlags = Json::array();
    for (const char* flag : {"vision", "reality_check", "explored_calendar", "explored_selfsuff", "explored_panels",
                             "roadmap_intro_seen", "roadmap_skipped", "roadmap_retired", "reward_claimed"})
      if (deps_.roadmap->hasFlag(flag)) cubitFlags.push_back(flag);
    std::int64_t notesForGarden = -1;
    std::string notesState = "NoteInitial";
    static constexpr const char* kNoteStateNames[] = {"NoteInitial", "NoteLoading", "NotesLoadSuccess",
                                                      "NoteOperationSuccess", "NoteFailure"};
    notesState = kNoteStateNames[noteState_.index()];
    if (std::holds_alternative<NotesLoadSuccess>(noteState_)) notesForGarden = static_cast<std::int64_t>(gardenNotes(false).size() + gardenNotes(true).size());
    Json metadata = {{"garden", gardenId_},
                     {"bloc_flags", garden ? detailKeysOf(garden->roadmap) : Json::array()},
                     {"cubit_flags", cubitFlags},
                     {"completed", completed},
                     {"layers", layerTypes},
                     {"plants", garden ? static_cast<std::int64_t>(garden->gardenPlants.size()) : -1},
                     {"notes_state", notesState},
                     {"notes_for_garden", notesForGarden}};
    track("roadmap_debug", std::move(metadata));
  } catch (...) {
    logger().debug("roadmap diagnostics failed: " + describeException(std::current_exception()));
  }
}

void GardenDetailPage::primeSeenQuests() {
  if (!seenQuests_) seenQuests_ = roadmapState_.done;
  maybeShowRoadmapIntro();
}

void GardenDetailPage::maybeShowRoadmapIntro() {
  const std::optional<Garden> garden = currentGarden();
  if (closing_ || !garden || !roadmapState_.loaded || roadmapState_.retired) return;
  if (gardenRoadmapFlagSet(garden->roadmap, "roadmap_intro_seen") || deps_.roadmap->hasFlag("roadmap_intro_seen")) return;
  if (!GardenDetailRules::createdBeforeRoadmap(*garden)) return;
  spawn(deps_.roadmap->setFlag("roadmap_intro_seen"));
  std::weak_ptr<Life> life = life_;
  scheduler_.post([this, life] {
    if (life.expired()) return;
    auto show = deps_.showIntro;
    spawn(show(this, roadmapState_));
  });
}

void GardenDetailPage::syncRealityCheckFlag(const NoteState& state) {
  const auto* loaded = std::get_if<NotesLoadSuccess>(&state);
  if (!loaded || !deps_.roadmap || roadmapState_.done.contains(GardenQuest::realityCheck)) return;
  const std::string id = std::to_string(gardenId_);
  const bool hasNote = std::any_of(loaded->notes.begin(), loaded->notes.end(),
                                   [&id](const Note& note) { return note.gardenId == id; });
  if (!hasNote) return;
  suppressCelebrationFor(GardenQuest::realityCheck);
  spawn(deps_.roadmap->setFlag("reality_check"));
}

Task<void> GardenDetailPage::syncVisionFlag() {
  std::weak_ptr<Life> life = life_;
  auto stored = deps_.visionStored;
  if (!stored || !deps_.roadmap || roadmapState_.done.contains(GardenQuest::vision)) co_return;
  if (!deps_.isOnline || !deps_.isOnline()) co_return;
  try {
    const bool exists = co_await stored(gardenId_);
    if (life.expired() || !exists) co_return;
    logger().debug("Vision exists for garden " + std::to_string(gardenId_) + " but the flag was missing → restoring it");
    suppressCelebrationFor(GardenQuest::vision);
    co_await deps_.roadmap->setFlag("vision");
  } catch (...) {
    logger().debug("Vision flag self-heal failed: " + describeException(std::current_exception()));
  }
}

void GardenDetailPage::suppressCelebrationFor(GardenQuest quest) {
  if (seenQuests_) seenQuests_->insert(quest);
}

void GardenDetailPage::markPanelExplored(const std::string& panel) {
  if (!deps_.roadmap || roadmapState_.done.contains(GardenQuest::explore)) return;
  spawn(deps_.roadmap->setFlag(panel == "calendar" ? "explored_calendar" : "explored_selfsuff"));
  maybeStartExploreTimer();
}

void GardenDetailPage::maybeStartExploreTimer() {
  if (closing_ || !deps_.roadmap || roadmapState_.done.contains(GardenQuest::explore)) return;
  if (!deps_.roadmap->hasFlag("explored_calendar") || !deps_.roadmap->hasFlag("explored_selfsuff")) return;
  if (exploreTimer_.isActive()) return;
  std::weak_ptr<Life> life = life_;
  exploreTimer_ = scheduler_.after(kDetailExploreDelay, [this, life] {
    if (life.expired() || !deps_.roadmap) return;
    spawn(deps_.roadmap->setFlag("explored_panels"));
  });
}

void GardenDetailPage::onRoadmapChanged(const GardenRoadmapState& state) {
  if (!state.loaded) return;
  std::weak_ptr<Life> life = life_;
  scheduler_.post([this, life] {
    if (life.expired()) return;
    applyVisibleTabs(GardenDetailRules::computeVisibleTabs(roadmapState_, isSingleGarden()));
  });
  spawn(claimRewardIfDue(state));
  if (!seenQuests_) return;
  const GardenQuestSet newly = GardenDetailRules::newlyDoneQuests(state, *seenQuests_);
  seenQuests_->insert(state.done.begin(), state.done.end());
  if (newly.empty()) return;
  const std::optional<Garden> garden = currentGarden();
  if (garden && GardenDetailRules::createdBeforeRoadmap(*garden)) {
    for (GardenQuest quest : newly) spawn(deps_.roadmap->markCelebrated(quest));
    return;
  }
  const GardenQuest furthest = *newly.rbegin();  // the set iterates in quest order
  spawn(deps_.roadmap->markCelebrated(furthest));
  spawn(celebrate(state.level(), furthest));
}

Task<void> GardenDetailPage::celebrate(int level, GardenQuest quest) {
  std::weak_ptr<Life> life = life_;
  co_await delay(scheduler_, Duration::zero());  // after the next frame
  if (life.expired()) co_return;
  auto show = deps_.showLevelUp;
  co_await show(this, level, quest);
  if (life.expired()) co_return;
  co_await revealQuestReward(quest);
}

Task<void> GardenDetailPage::revealQuestReward(GardenQuest quest) {
  if (quest == GardenQuest::explore) co_return;
  if (auto tab = GardenDetailRules::tabOfQuest(quest)) {
    const auto at = std::find(visibleTabs_.begin(), visibleTabs_.end(), *tab);
    if (at != visibleTabs_.end()) {
      openTab(static_cast<int>(at - visibleTabs_.begin()));
      co_return;
    }
  }
  co_await scrollTo(Section::roadmap);
}

Task<void> GardenDetailPage::claimRewardIfDue(GardenRoadmapState state) {
  if (rewardClaimStarted_ || !state.loaded || !state.allDone() || state.retired || state.skipped || state.rewardClaimed)
    co_return;
  if (!isSingleGarden() || !currentGarden() || !deps_.claimReward) co_return;
  rewardClaimStarted_ = true;  // asked once while the page is open, whatever the answer
  std::weak_ptr<Life> life = life_;
  auto claim = deps_.claimReward;
  auto roadmap = deps_.roadmap;
  auto users = deps_.users;
  const std::optional<std::int64_t> granted = co_await claim(gardenId_);
  if (life.expired() || !granted) co_return;
  Json metadata = {{"garden_id", gardenId_}, {"quibets", *granted}};
  track("garden_roadmap_reward_granted", std::move(metadata));
  co_await roadmap->reloadFlags();
  if (users) spawn(users->refresh());
  if (life.expired()) co_return;
  if (auto* host = ui::OverlayHost::of(this)) {
    ui::SnackbarLook green;
    green.background = QColor(0x2E, 0x7D, 0x32);
    green.foreground = QColor(Qt::white);
    host->showSnackbar(qtr("tGQUEST_REWARD_GRANTED", {{"quibets", std::to_string(*granted)}}), std::chrono::seconds(5),
                       green);
  }
}

Task<void> GardenDetailPage::skipRoadmap() {
  std::weak_ptr<Life> life = life_;
  auto confirm = deps_.confirmSkip;
  auto roadmap = deps_.roadmap;
  if (!roadmap) co_return;
  const bool confirmed = co_await confirm(this, deps_.rewardAmount);
  if (!confirmed || life.expired()) co_return;
  const std::optional<Garden> garden = currentGarden();
  Json metadata = {{"garden_id", garden && garden->id ? Json(*garden->id) : Json(nullptr)},
                   {"level", roadmapState_.level()}};
  track("garden_roadmap_skipped", std::move(metadata));
  co_await roadmap->skip();
}

Task<void> GardenDetailPage::runQuest(GardenQuest quest) {
  std::weak_ptr<Life> life = life_;
  if (quest == GardenQuest::explore) {
    if (!calendarSection_) {
      if (auto* host = ui::OverlayHost::of(this)) host->showSnackbar(qtr("tGQUEST_EXPLORE_NEEDS_PLANTS"));
      co_return;
    }
    co_await scrollTo(Section::calendar);
    co_return;
  }
  const std::optional<Garden> garden = currentGarden();
  if (!garden) co_return;
  auto action = deps_.questAction;
  co_await action(this, quest, deps_.roadmap, *garden, signedInUserId());
  if (life.expired()) co_return;
  if (quest == GardenQuest::house || quest == GardenQuest::entry || quest == GardenQuest::paths) {
    co_await loadGardenLayers();
  } else if (quest == GardenQuest::plants) {
    co_await rederiveFromLocalGarden();
  }
}

Task<void> GardenDetailPage::rederiveFromLocalGarden() {
  std::weak_ptr<Life> life = life_;
  auto gardens = deps_.gardens;
  if (!gardens) co_return;
  try {
    Result<Garden, DBFailure> local = co_await detailLocalGarden(gardens, gardenId_);
    if (life.expired()) co_return;
    if (!local) {
      logger().warning("Re-deriving the roadmap from the local garden failed: " + local.error().debugLabel());
      co_return;
    }
    GardenPatch patch;
    patch.layers = layers_;
    deps_.roadmap->hydrate(local->copyWith(patch));
  } catch (...) {
    logger().warning("Re-deriving the roadmap from the local garden failed: " + describeException(std::current_exception()));
  }
}

// ---- tabs and scrolling ----

void GardenDetailPage::applyVisibleTabs(std::vector<GardenTabId> tabs) {
  const std::optional<int> index = GardenDetailRules::applyVisibleTabs(visibleTabs_, tabIndex_, tabs);
  if (!index) return;
  visibleTabs_ = std::move(tabs);
  tabIndex_ = *index;
  rebuild();
}

Task<void> GardenDetailPage::scrollTo(Section section) {
  std::weak_ptr<Life> life = life_;
  const auto dashboard = std::find(visibleTabs_.begin(), visibleTabs_.end(), GardenTabId::dashboard);
  if (dashboard != visibleTabs_.end() && dashboard - visibleTabs_.begin() != tabIndex_) {
    openTab(static_cast<int>(dashboard - visibleTabs_.begin()));
    co_await delay(scheduler_, kDetailTabSwitchPause);
    if (life.expired()) co_return;
  }
  QWidget* target = section == Section::calendar ? calendarSection_.data() : roadmapSection_.data();
  if (target && dashboardScroll_) dashboardScroll_->ensureWidgetVisible(target, 0, dashboardScroll_->height() / 10);
}

// ---- dashboard actions ----

Task<void> GardenDetailPage::runPlanningStep(std::string stepId) {
  logger().debug("Execute step pressed: " + stepId);
  const std::optional<Garden> garden = currentGarden();
  if (!garden) co_return;
  auto shared = std::make_shared<const Garden>(*garden);
  if (stepId == "intro") {
    static_cast<void>(router().push(LearnRoute()));
  } else if (stepId == "vision") {
    static_cast<void>(router().push(VisionWizardRoute(gardenId_, signedInUserId().value_or(""))));
  } else if (stepId == "mapping") {
    spawn(openGardenMapOrDraw(this, *garden, isOwningGarden_));
  } else if (stepId == "existing") {
    static_cast<void>(router().push(AddPlantsRoute(shared)));
  } else if (stepId == "planning") {
    AppScope* scope = AppScope::current();
    if (scope && scope->searchFilterCubit()) scope->searchFilterCubit()->applyGardenSettings(*garden);
    static_cast<void>(router().push(SearchRoute()));
  } else if (stepId == "blooming") {
    static_cast<void>(router().push(GardenDetailDashboardRoute(gardenId_)));
  } else if (stepId == "feedback") {
    co_await sendPlanningRequest();
  } else if (stepId == "implementation") {
    static_cast<void>(router().push(MarketRoute()));
  } else if (stepId == "documentation") {
    static_cast<void>(router().push(NotesListRoute()));
  } else {
    logger().debug("Unknown stepId: " + stepId);
  }
}

Task<void> GardenDetailPage::sendPlanningRequest() {
  std::weak_ptr<Life> life = life_;
  auto ensure = deps_.ensureRegistered;
  const bool registered = co_await ensure(this);
  if (!registered || life.expired()) co_return;
  auto messages = deps_.messages;
  const std::optional<std::string> userId = signedInUserId();
  const std::string consultant = deps_.consultantUserId;
  CompletionError failed;
  if (!messages || !userId || consultant.empty()) {
    failed.error = std::make_exception_ptr(std::runtime_error("no consultant, user or message store to send with"));
  } else {
    OutgoingMessage message;
    message.receiverId = consultant;
    message.conversationId = ConversationIdHelper::generate(*userId, consultant);
    message.content = grv::tr("tGP_REQUEST_MESSAGE_INTRO") + "\n" + std::to_string(gardenId_);
    std::function<void(Completion<std::exception_ptr>)> send = [messages, message](Completion<std::exception_ptr> done) {
      messages->sendMessage(message, std::move(done));
    };
    failed = co_await awaitErrorCompletion(std::move(send));
  }
  if (life.expired()) co_return;
  auto* host = ui::OverlayHost::of(this);
  if (failed) {
    logger().error("Failed to send garden request message", describeException(failed.error));
    if (host) host->showSnackbar(qtr("tUNEXPECTED_ERROR"));
  } else if (host) {
    host->showSnackbar(qtr("tGP_SEND_SUCCESS"));
  }
}

Task<void> GardenDetailPage::editGarden() {
  std::weak_ptr<Life> life = life_;
  const std::optional<Garden> garden = currentGarden();
  if (!garden) co_return;
  auto edit = deps_.editGarden;
  auto bloc = deps_.gardenBloc;
  const std::optional<Garden> edited = co_await edit(this, *garden);
  if (edited) logger().debug("Updated garden: " + edited->name + " active=" + (edited->isActive.value_or(true) ? "true" : "false"));
  if (!edited || life.expired() || !bloc) co_return;
  bloc->add(EditGardenEvent{*edited, false});
}

void GardenDetailPage::toggleMainGarden(bool makeMain) {
  const std::string id = makeMain ? std::to_string(gardenId_) : std::string();
  if (!UserPreferences::instance().isInitialized() || !UserPreferences::instance().setMainGardenId(id)) {
    logger().error("The main garden could not be stored");
    if (auto* host = ui::OverlayHost::of(this)) host->showSnackbar(qtr("tUNEXPECTED_ERROR"));
    return;
  }
  auto* host = ui::OverlayHost::of(this);
  if (makeMain) {
    logger().debug("Main garden set to: " + id);
    if (host) host->showSnackbar(qtr("tMainGardenUpdated"));
    rebuild();
    return;
  }
  logger().debug("Main garden removed for gardenId: " + std::to_string(gardenId_));
  if (host) host->showSnackbar(qtr("tMainGardenRemoved"));
  static_cast<void>(router().replaceAll(HomeRoute()));
}

}  // namespace grv
