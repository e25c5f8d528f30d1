#include "app/2_application/garden_bloc/garden_bloc.h"

#include <QSysInfo>
#include <algorithm>

#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/services/growth_model.h"
#include "app/core/supabase_client.h"
#include "app/utils/session_guard.h"
#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

// One garden watch: the repository's lists arrive through `lists`; dropping `subscription`
// stops the repository's watch.
struct GardenBloc::WatchLoop {
  StreamController<std::vector<Garden>> lists;
  NoticeSubscription subscription;
};

namespace {

std::string gardenBlocLabel(const Garden& garden) {
  return (garden.id ? std::to_string(*garden.id) : std::string("null")) + " - " + garden.name;
}

std::size_t gardenBlocPlantCount(const std::vector<Garden>& gardens) {
  std::size_t count = 0;
  for (const auto& g : gardens) count += g.gardenPlants.size();
  return count;
}

std::optional<Garden> gardenBlocFind(const std::vector<Garden>& gardens, std::int64_t id) {
  const auto it = std::find_if(gardens.begin(), gardens.end(), [id](const Garden& g) { return g.id == id; });
  if (it == gardens.end()) return std::nullopt;
  return *it;
}

// The backend client's session as the no-user line names it.
std::string gardenBlocSessionText() {
  if (!hasSupabaseClient()) return "unknown (Supabase not initialised)";
  try {
    const auto user = supabase().auth().currentUser();
    if (!user) return "none";
    return std::string("present (anonymous=") + (user->isAnonymous ? "true" : "false") + ")";
  } catch (...) {
    return "unknown (Supabase not initialised)";
  }
}

}  // namespace

std::set<std::int64_t> initialExpandedGardenIds(const std::vector<Garden>& gardens) {
  std::set<std::int64_t> ids;
  if (gardens.empty()) return ids;
  if (gardens.size() < 4) {
    for (const auto& g : gardens)
      if (g.id) ids.insert(*g.id);
  } else if (gardens.front().id) {
    ids.insert(*gardens.front().id);
  }
  return ids;
}

std::string runningPlatformName() { return QSysInfo::prettyProductName().toStdString(); }

GardenBloc::GardenBloc(std::shared_ptr<GardenRepository> gardens, std::shared_ptr<PlantRepository> plants,
                       std::shared_ptr<NoteRepository> notes, std::shared_ptr<TaskReminderCanceller> reminders,
                       GardenBlocServices services)
    : Bloc(GardenInitial{}),
      gardens_(std::move(gardens)),
      plants_(std::move(plants)),
      notes_(std::move(notes)),
      reminders_(std::move(reminders)),
      services_(std::move(services)),
      scheduler_(services_.scheduler ? *services_.scheduler : scheduler()) {
  if (!services_.locator) services_.locator = &sl();
  if (!services_.hasSession) services_.hasSession = [] { return SessionGuard::hasSession(); };
  if (!services_.describeSession) services_.describeSession = gardenBlocSessionText;
  if (!services_.translate)
    services_.translate = [](std::string_view key, const TranslationArgs& args) { return tr(std::string(key), args); };
  if (!services_.widthAtAge) services_.widthAtAge = GrowthModel::estimatedWidthAtAge;
  instanceTag_ = std::to_string(scheduler_.now().microsecondsSinceEpoch() / 1000);

  using E = Emitter<GardenState>;
  on<LoadGardensEvent>([this](const LoadGardensEvent&, E& emit) { return onLoadGardens(emit); });
  on<WatchAllGardensEvent>([this](const WatchAllGardensEvent& e, E& emit) { return onWatchAllGardens(e, emit); });
  on<LoadGardenByIdEvent>([this](const LoadGardenByIdEvent& e, E& emit) { return onLoadGardenById(e, emit); });
  on<SetSelectedGardenByIdEvent>([this](const SetSelectedGardenByIdEvent& e, E& emit) -> Task<void> {
    onSetSelectedGardenById(e.gardenId, emit);
    co_return;
  });
  on<ClearSelectedGardenEvent>([this](const ClearSelectedGardenEvent&, E& emit) -> Task<void> {
    onClearSelectedGarden(emit);
    co_return;
  });
  on<ToggleGardenExpansionEvent>([this](const ToggleGardenExpansionEvent& e, E& emit) -> Task<void> {
    onToggleGardenExpansion(e.gardenId, emit);
    co_return;
  });
  on<ResetGardensEvent>([this](const ResetGardensEvent&, E& emit) -> Task<void> {
    onReset(emit);
    co_return;
  });
  on<GardenPlantSearchFilterEvent>(
      [this](const GardenPlantSearchFilterEvent& e, E& emit) { return onSearchFilter(e, emit); });
  on<AddGardenPlantEvent>([this](const AddGardenPlantEvent& e, E& emit) { return onAddGardenPlant(e, emit); });
  on<EditGardenPlantEvent>([this](const EditGardenPlantEvent& e, E& emit) { return onEditGardenPlant(e, emit); });
  on<RemoveGardenPlantEvent>([this](const RemoveGardenPlantEvent& e, E& emit) { return onRemoveGardenPlant(e, emit); });
  on<RemoveGardenPlantsEvent>(
      [this](const RemoveGardenPlantsEvent& e, E& emit) { return onRemoveGardenPlants(e, emit); });
  on<UpdateGardenPlantsEvent>([this](const UpdateGardenPlantsEvent& e, E& emit) -> Task<void> {
    onUpdateGardenPlants(e, emit);
    co_return;
  });
  on<CreateGardenEvent>([this](const CreateGardenEvent& e, E& emit) { return onCreateGarden(e, emit); });
  on<EditGardenEvent>([this](const EditGardenEvent& e, E& emit) { return onEditGarden(e, emit); });
  on<RemoveGardenEvent>([this](const RemoveGardenEvent& e, E& emit) { return onRemoveGarden(e, emit); });
  on<UpdateGardenAwardsEvent>([this](const UpdateGardenAwardsEvent& e, E& emit) { return onUpdateGardenAwards(e, emit); });
  logger().debug("🟢 NewGardenBloc[" + instanceTag_ + "] created");
}

// ---- loading and watching ----

Task<bool> GardenBloc::waitForFirstSync() {
  Completer<bool> synced;
  gardens_->whenInitialSyncDone([synced]() mutable { synced.complete(true); });
  TimerHandle timeout = scheduler_.after(kFirstSyncWait, [synced]() mutable { synced.complete(false); });
  const bool done = co_await synced.future();
  timeout.cancel();
  co_return done;
}

std::shared_ptr<GardenBloc::WatchLoop> GardenBloc::openWatch(GardenAccessScope scope,
                                                             std::optional<std::int64_t> specificGardenId) {
  auto loop = std::make_shared<WatchLoop>();
  std::weak_ptr<WatchLoop> weak = loop;
  watchLoop_ = loop;
  loop->subscription = gardens_->watchAllGardens(scope, specificGardenId, [weak](const std::vector<Garden>& list) {
    if (auto live = weak.lock(); live && !live->lists.isClosed()) live->lists.add(list);
  });
  return loop;
}

void GardenBloc::endWatch(const std::shared_ptr<WatchLoop>& loop) {
  loop->subscription.reset();
  if (!loop->lists.isClosed()) loop->lists.close();
  // A reset forgot this loop already (and may have started the next one).
  if (watchLoop_ == loop) {
    watchLoop_.reset();
    isWatching_ = false;
  }
}

Task<void> GardenBloc::onLoadGardens(Emitter<GardenState>& emit) {
  if (isWatching_) {
    logger().debug("NewGardenBloc[" + instanceTag_ + "] LoadGardensEvent ignored: a watch is running");
    co_return;
  }
  isWatching_ = true;
  const std::uint64_t resetsBefore = resets_;
  const bool synced = co_await waitForFirstSync();
  if (!synced) logger().debug("NewGardenBloc[" + instanceTag_ + "] first sync still running after 4 s: watching anyway");
  if (resets_ != resetsBefore || emit.isDone()) {
    // A reset came while waiting; the next load or watch event starts the loop.
    if (resets_ == resetsBefore) isWatching_ = false;
    co_return;
  }
  auto loop = openWatch(GardenAccessScope::own, std::nullopt);
  auto onList = [this, emit](const std::vector<Garden>& list) {
    lastGardens_ = list;
    std::optional<Garden> selected;
    if (pendingSelectedGardenId_) {
      selected = gardenBlocFind(list, *pendingSelectedGardenId_);
      if (selected) pendingSelectedGardenId_.reset();
    }
    GardenListLoaded next;
    next.gardens = list;
    next.expandedGardenIds = initialExpandedGardenIds(list);
    next.isInitialLoad = true;
    next.selectedGarden = std::move(selected);
    emit(std::move(next));
    logger().debug("✅ Gardens updated: " + std::to_string(list.size()));
  };
  std::function<void(const std::vector<Garden>&)> onData = std::move(onList);
  try {
    co_await emit.onEach<std::vector<Garden>>(loop->lists.stream(), onData);
  } catch (...) {
    logger().error("⛔ Error watching gardens", describeException(std::current_exception()));
    if (!emit.isDone()) emit(GardenFailure{DBFailure::unexpected()});
  }
  endWatch(loop);
}

Task<void> GardenBloc::onWatchAllGardens(WatchAllGardensEvent event, Emitter<GardenState>& emit) {
  if (isWatching_) {
    logger().debug("NewGardenBloc[" + instanceTag_ + "] WatchAllGardensEvent ignored: a watch is running");
    co_return;
  }
  isWatching_ = true;
  logger().debug("👀 NewGardenBloc[" + instanceTag_ + "] WatchAllGardensEvent started");
  emit(NewGardenLoading{});
  auto loop = openWatch(event.scope, event.specificGardenId);
  auto onList = [this, emit](const std::vector<Garden>& list) {
    logger().debug("📦 NewGardenBloc-stream[" + instanceTag_ + "] new gardens: " + std::to_string(list.size()));
    failureShown_ = false;
    lastGardens_ = list;
    if (list.empty()) {
      emit(GardenListEmpty{});
      return;
    }
    GardenListLoaded next;
    next.gardens = list;
    if (const auto* shown = std::get_if<GardenListLoaded>(&state())) {
      next.expandedGardenIds = shown->expandedGardenIds;
      next.selectedGarden = shown->selectedGarden;
    }
    if (next.selectedGarden && !gardenBlocFind(list, next.selectedGarden->id.value_or(0))) {
      logger().debug("⚠️ Selected garden no longer exists: " + gardenBlocLabel(*next.selectedGarden));
      next.selectedGarden.reset();
    }
    logState("WatchAllGardens", next);
    emit(std::move(next));
    // After the list is shown, so that the filter finds it.
    if (pendingSearchFilter_ && !isClosed()) {
      auto filter = std::move(*pendingSearchFilter_);
      pendingSearchFilter_.reset();
      add(GardenPlantSearchFilterEvent{std::move(filter)});
    }
  };
  std::function<void(const std::vector<Garden>&)> onData = std::move(onList);
  try {
    co_await emit.onEach<std::vector<Garden>>(loop->lists.stream(), onData);
  } catch (...) {
    endWatch(loop);
    throw;
  }
  endWatch(loop);
}

Task<void> GardenBloc::onLoadGardenById(LoadGardenByIdEvent event, Emitter<GardenState>& emit) {
  emit(NewGardenLoading{});
  const std::int64_t id = event.gardenId;
  std::function<void(Completion<Result<Garden, DBFailure>>)> remote = [repo = gardens_, id](auto done) {
    repo->getGardenRemote(id, std::move(done));
  };
  try {
    std::function<void(Completion<Result<Garden, DBFailure>>)> local = [repo = gardens_, id](auto done) {
      repo->getGardenLocal(id, std::move(done));
    };
    auto found = co_await awaitCallback(std::move(local));
    if (found) {
      if (!emit.isDone()) emit(GardenLoaded{std::move(*found)});
      co_return;
    }
    logger().debug("Local load failed, trying remote: " + found.error().debugLabel());
    auto fetched = co_await awaitCallback(remote);
    if (fetched) {
      if (!emit.isDone()) emit(GardenLoaded{std::move(*fetched)});
    } else {
      logger().error("⛔ Remote load failed: " + fetched.error().debugLabel());
      if (!emit.isDone()) emit(GardenFailure{fetched.error()});
    }
    co_return;
  } catch (...) {
    logger().error("❌ _onLoadGardenById crashed", describeException(std::current_exception()));
  }
  auto again = co_await awaitCallback(std::move(remote));
  if (again) {
    emit(GardenLoaded{std::move(*again)});
  } else {
    emit(GardenFailure{again.error()});
  }
}

void GardenBloc::onSetSelectedGardenById(std::int64_t gardenId, Emitter<GardenState>& emit) {
  if (const auto* list = std::get_if<GardenListLoaded>(&state())) {
    if (auto found = gardenBlocFind(list->gardens, gardenId)) {
      logger().debug("🟢 Selected garden set by ID: " + gardenBlocLabel(*found));
      GardenListLoaded next = *list;
      next.selectedGarden = std::move(found);
      emit(std::move(next));
    } else {
      logger().debug("Garden with id " + std::to_string(gardenId) + " not found in current list");
    }
    return;
  }
  if (std::holds_alternative<GardenLoaded>(state())) {
    if (auto found = gardenBlocFind(lastGardens_, gardenId)) {
      logger().debug("🟢 Selected garden restored from cache: " + gardenBlocLabel(*found));
      GardenListLoaded next;
      next.gardens = lastGardens_;
      next.expandedGardenIds = initialExpandedGardenIds(lastGardens_);
      next.isInitialLoad = true;
      next.selectedGarden = std::move(found);
      emit(std::move(next));
      return;
    }
  }
  pendingSelectedGardenId_ = gardenId;
  logger().debug("Garden list not loaded yet. Pending selectedGardenId set: " + std::to_string(gardenId));
}

void GardenBloc::onClearSelectedGarden(Emitter<GardenState>& emit) {
  const auto* list = std::get_if<GardenListLoaded>(&state());
  if (!list) return;
  GardenListLoaded next;
  next.gardens = list->gardens;
  next.expandedGardenIds = list->expandedGardenIds;
  logState("ClearSelectedGardenEvent", next);
  emit(std::move(next));
}

void GardenBloc::onToggleGardenExpansion(std::int64_t gardenId, Emitter<GardenState>& emit) {
  const auto* list = std::get_if<GardenListLoaded>(&state());
  if (!list) return;
  GardenListLoaded next;
  next.gardens = list->gardens;
  next.selectedGarden = list->selectedGarden;
  next.expandedGardenIds = list->expandedGardenIds;
  if (!next.expandedGardenIds.erase(gardenId)) next.expandedGardenIds.insert(gardenId);
  logState("ToggleGardenExpansionEvent", next);
  emit(std::move(next));
}

void GardenBloc::onReset(Emitter<GardenState>& emit) {
  ++resets_;
  isWatching_ = false;
  pendingSearchFilter_.reset();
  pendingSelectedGardenId_.reset();
  lastListState_.reset();
  failureShown_ = false;
  // The running loop follows the previous user's gardens: it ends here, so that only the loop
  // of the next load or watch event emits.
  if (auto loop = std::exchange(watchLoop_, nullptr)) {
    loop->subscription.reset();
    if (!loop->lists.isClosed()) loop->lists.close();
  }
  LastGardenList::forget();
  emit(GardenInitial{});
}

// ---- parked edits ----

std::shared_ptr<UserCubit> GardenBloc::userCubit() const {
  if (services_.users) return services_.users;
  if (services_.locator && services_.locator->isRegistered<UserCubit>()) return services_.locator->get<UserCubit>();
  return nullptr;
}

bool GardenBloc::hasUser() const {
  auto users = userCubit();
  return users && !users->state().id.empty();
}

void GardenBloc::watchForSignIn() {
  if (signInSubscription_.isActive()) return;
  auto users = userCubit();
  if (!users) {
    logger().debug("NewGardenBloc[" + instanceTag_ + "] cannot watch for the sign-in: no user state");
    return;
  }
  std::weak_ptr<StateHolderBase> weak = weak_from_this();
  signInSubscription_ = users->stream().listen([weak](const UserState&) {
    if (auto self = std::static_pointer_cast<GardenBloc>(weak.lock())) self->replayParkedEdit();
  });
}

void GardenBloc::replayParkedEdit() {
  if (!pendingEdit_.hasEvent() || isClosed()) return;
  bool ready = false;
  try {
    ready = hasUser() && services_.hasSession();
  } catch (...) {
    return;
  }
  auto event = pendingEdit_.takeIfReady(lastGardens_, ready);
  if (!pendingEdit_.hasEvent()) signInSubscription_.cancel();
  if (!event) return;
  logger().debug("🔁 Saving garden " + (event->garden.id ? std::to_string(*event->garden.id) : std::string("null")) +
                 " after sign-in (edit was parked while the session was gone)");
  add(std::move(*event));
}

void GardenBloc::logNoUser(const std::string& operation, std::optional<std::int64_t> gardenId) const {
  std::string session;
  try {
    session = services_.describeSession();
  } catch (...) {
    session = "unknown (Supabase not initialised)";
  }
  logger().error("❌ No user available, abort " + operation +
                 " (garden=" + (gardenId ? std::to_string(*gardenId) : std::string("null")) +
                 ", auth session: " + session + ", platform: " + runningPlatformName() + ")");
}

void GardenBloc::onChange(const GardenState& current, const GardenState& next) {
  Bloc::onChange(current, next);
  if (!std::holds_alternative<GardenListLoaded>(next) || !pendingEdit_.hasEvent()) return;
  // On the next turn: the list is the current state by then, and the replayed edit starts from it.
  std::weak_ptr<StateHolderBase> weak = weak_from_this();
  scheduler_.post([weak] {
    if (auto self = std::static_pointer_cast<GardenBloc>(weak.lock())) self->replayParkedEdit();
  });
}

// ---- shared ----

std::optional<Garden> GardenBloc::latestStoredGarden(std::optional<std::int64_t> gardenId) const {
  if (!gardenId) return std::nullopt;
  return gardenBlocFind(lastGardens_, *gardenId);
}

std::optional<Garden> GardenBloc::gardenById(std::optional<std::int64_t> id) const {
  if (!id) return std::nullopt;
  if (const auto* list = std::get_if<GardenListLoaded>(&state())) return gardenBlocFind(list->gardens, *id);
  if (const auto* loaded = std::get_if<GardenLoaded>(&state()); loaded && loaded->garden.id == id) return loaded->garden;
  return std::nullopt;
}

std::vector<Garden> GardenBloc::freshestGardens(const std::vector<Garden>& fallback) const {
  return lastGardens_.empty() ? fallback : lastGardens_;
}

void GardenBloc::restoreOrRewatch(const GardenState& previous, Emitter<GardenState>& emit) {
  if (std::holds_alternative<GardenListLoaded>(previous) || std::holds_alternative<GardenLoaded>(previous)) {
    emit(previous);
  } else if (!isClosed()) {
    add(WatchAllGardensEvent{GardenAccessScope::own, std::nullopt});
  }
}

void GardenBloc::reportRoadmap(const std::string& task) const {
  if (services_.reportRoadmapTask) services_.reportRoadmapTask(task);
}

void GardenBloc::logState(const std::string& label, const GardenState& state) {
  if (lastLoggedState_ && *lastLoggedState_ == state) return;
  lastLoggedState_ = state;
  const std::string head = "📊 NewGardenBloc[" + instanceTag_ + "] [" + label + "] ";
  if (const auto* list = std::get_if<GardenListLoaded>(&state)) {
    const std::string selected =
        list->selectedGarden && list->selectedGarden->id ? std::to_string(*list->selectedGarden->id) : "null";
    logger().debug(head + "GardenListLoaded: " + std::to_string(list->gardens.size()) + " gardens, " +
                   std::to_string(gardenBlocPlantCount(list->gardens)) + " plants, selected=" + selected);
  } else {
    logger().debug(head + gardenStateName(state));
  }
}

// ---- the intents' view ----

std::optional<ActiveGarden> GardenBloc::activeGarden() const {
  const Garden* garden = nullptr;
  if (const auto* loaded = std::get_if<GardenLoaded>(&state())) garden = &loaded->garden;
  if (const auto* list = std::get_if<GardenListLoaded>(&state()); list && list->selectedGarden)
    garden = &*list->selectedGarden;
  if (!garden) return std::nullopt;
  ActiveGarden active;
  active.id = garden->id;
  active.plants = garden->gardenPlants;
  return active;
}

void GardenBloc::addGardenPlant(GardenPlant plant) {
  if (!isClosed()) add(AddGardenPlantEvent{std::move(plant)});
}

void GardenBloc::removeGardenPlants(std::vector<std::int64_t> gardenPlantIds) {
  if (!isClosed()) add(RemoveGardenPlantsEvent{std::move(gardenPlantIds)});
}

void GardenBloc::close() {
  if (isClosed()) return;
  logger().debug("NewGardenBloc[" + instanceTag_ + "] closed");
  pendingEdit_.clear();
  signInSubscription_.cancel();
  if (auto loop = std::exchange(watchLoop_, nullptr)) loop->subscription.reset();
  Bloc::close();
}

// ---- states ----

std::string gardenStateName(const GardenState& state) {
  static constexpr const char* kNames[] = {"GardenInitial",
                                           "NewGardenLoading",
                                           "GardenListLoaded",
                                           "GardenListEmpty",
                                           "GardenLoaded",
                                           "GardenFailure",
                                           "GardenPlantAddedSuccessfully",
                                           "GardenCreatedSuccessfully",
                                           "GardenSimulationWriteBlocked"};
  return kNames[state.index()];
}

GardenListLoaded GardenListLoaded::copyWith(std::optional<std::vector<Garden>> newGardens,
                                            std::optional<Garden> newSelection,
                                            std::optional<std::map<std::int64_t, std::vector<GardenPlant>>> newSearch) const {
  GardenListLoaded next = *this;
  if (newGardens) next.gardens = std::move(*newGardens);
  if (newSelection) next.selectedGarden = std::move(newSelection);
  if (newSearch) next.searchFilteredGardenPlants = std::move(*newSearch);
  return next;
}

namespace {
std::optional<GardenListLoaded>& lastGardenListSlot() {
  static std::optional<GardenListLoaded> slot;
  return slot;
}
}  // namespace

std::optional<GardenListLoaded> LastGardenList::resolve(const GardenState& state) {
  auto& slot = lastGardenListSlot();
  if (std::holds_alternative<GardenListEmpty>(state) || std::holds_alternative<GardenInitial>(state)) {
    slot.reset();
    return std::nullopt;
  }
  if (const auto* list = std::get_if<GardenListLoaded>(&state)) {
    slot = *list;
    return slot;
  }
  if (slot)
    logger().debug("GardenState " + gardenStateName(state) + " carries no list → keeping last known (" +
                   std::to_string(slot->gardens.size()) + " gardens)");
  return slot;
}

void LastGardenList::forget() { lastGardenListSlot().reset(); }

}  // namespace grv
