#include "app/2_application/garden_photo_manager/garden_photo_manager_cubit.h"

#include <algorithm>
#include <cctype>

#include "app/3_domain/repositories/garden_photo_repository.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

using PhotoOutcome = Result<std::optional<GardenPhotoItem>, content::Failure>;

bool photoPathSet(const std::optional<std::string>& path) { return path && !path->empty(); }

GardenPhotoScope photoScopeOf(const Garden& garden) {
  GardenPhotoScope scope;
  scope.gardenId = garden.id;
  scope.gardenName = garden.name;
  for (const GardenPlant& plant : garden.gardenPlants)
    if (plant.id) scope.gardenPlantIds.push_back(*plant.id);
  return scope;
}

// Every action answers the changed photo, or none when it is gone from everywhere.
PhotoOutcome somePhoto(Result<GardenPhotoItem, content::Failure> result) {
  if (!result) return std::unexpected(result.error());
  return std::optional<GardenPhotoItem>(std::move(*result));
}

Task<PhotoOutcome> runPhotoAction(std::shared_ptr<GardenPhotoRepository> photos, GardenPhotoAction action,
                                  GardenPhotoItem item, GardenPhotoScope scope) {
  using Single = Result<GardenPhotoItem, content::Failure>;
  std::function<void(Completion<PhotoOutcome>)> call = [photos, action, item, scope](Completion<PhotoOutcome> done) {
    const auto relay = [done](Single result) { done(somePhoto(std::move(result))); };
    switch (action) {
      case GardenPhotoAction::saveToDevice: return photos->saveToDevice(item, relay);
      case GardenPhotoAction::uploadToCloud: return photos->uploadToCloud(item, scope, relay);
      case GardenPhotoAction::deleteFromCloud: return photos->deleteFromCloud(item, relay);
      case GardenPhotoAction::deleteFromDevice: return photos->deleteFromDevice(item, done);
    }
  };
  co_return co_await awaitCallback(std::move(call));
}

std::string upperPhotoActionName(GardenPhotoAction action) {
  std::string name = gardenPhotoActionName(action);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

}  // namespace

std::string gardenPhotoActionName(GardenPhotoAction action) {
  switch (action) {
    case GardenPhotoAction::saveToDevice: return "saveToDevice";
    case GardenPhotoAction::uploadToCloud: return "uploadToCloud";
    case GardenPhotoAction::deleteFromCloud: return "deleteFromCloud";
    case GardenPhotoAction::deleteFromDevice: return "deleteFromDevice";
  }
  return "saveToDevice";
}

bool gardenPhotoOnDevice(const GardenPhotoItem& item) { return photoPathSet(item.localPath); }
bool gardenPhotoInCloud(const GardenPhotoItem& item) { return photoPathSet(item.remotePath); }

bool gardenPhotoKindMatches(GardenPhotoKindFilter filter, const GardenPhotoItem& item) {
  switch (filter) {
    case GardenPhotoKindFilter::all: return true;
    case GardenPhotoKindFilter::photos:
      return item.source != GardenPhotoSource::droneImage && item.kind == NotePhotoKind::photo;
    case GardenPhotoKindFilter::screenshots: return item.kind == NotePhotoKind::screenshot;
    case GardenPhotoKindFilter::drone: return item.source == GardenPhotoSource::droneImage;
  }
  return true;
}

bool gardenPhotoPlaceMatches(GardenPhotoPlaceFilter filter, const GardenPhotoItem& item) {
  const bool device = gardenPhotoOnDevice(item);
  const bool cloud = gardenPhotoInCloud(item);
  switch (filter) {
    case GardenPhotoPlaceFilter::all: return true;
    case GardenPhotoPlaceFilter::deviceOnly: return device && !cloud;
    case GardenPhotoPlaceFilter::cloudOnly: return cloud && !device;
    case GardenPhotoPlaceFilter::both: return device && cloud;
  }
  return true;
}

GardenPhotoManagerState GardenPhotoManagerState::copyWith(GardenPhotoManagerPatch patch) const {
  GardenPhotoManagerState next = *this;
  if (patch.loading) next.loading = *patch.loading;
  if (patch.items) next.items = std::move(*patch.items);
  if (patch.kindFilter) next.kindFilter = *patch.kindFilter;
  if (patch.placeFilter) next.placeFilter = *patch.placeFilter;
  if (patch.selected) next.selected = std::move(*patch.selected);
  if (patch.busy) next.busy = std::move(*patch.busy);
  if (patch.messageKey) next.messageKey = std::move(patch.messageKey);
  if (patch.messageArgs) next.messageArgs = std::move(*patch.messageArgs);
  if (patch.messageIsError) next.messageIsError = *patch.messageIsError;
  if (patch.clearMessage) {
    next.messageKey.reset();
    next.messageArgs.clear();
    next.messageIsError = false;
  }
  return next;
}

std::vector<GardenPhotoItem> GardenPhotoManagerState::visible() const {
  std::vector<GardenPhotoItem> out;
  for (const auto& item : items)
    if (gardenPhotoKindMatches(kindFilter, item) && gardenPhotoPlaceMatches(placeFilter, item)) out.push_back(item);
  return out;
}

std::vector<GardenPhotoItem> GardenPhotoManagerState::selectedItems() const {
  std::vector<GardenPhotoItem> out;
  for (const auto& item : items)
    if (selected.contains(item.id)) out.push_back(item);
  return out;
}

std::int64_t GardenPhotoManagerState::deviceBytes() const {
  std::int64_t total = 0;
  for (const auto& item : items)
    if (gardenPhotoOnDevice(item)) total += item.localBytes.value_or(0);
  return total;
}

std::size_t GardenPhotoManagerState::countWhere(const std::function<bool(const GardenPhotoItem&)>& test) const {
  return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), test));
}

GardenPhotoManagerCubit::GardenPhotoManagerCubit(Garden garden, std::shared_ptr<GardenPhotoRepository> photos)
    : AwaitableCubit(GardenPhotoManagerState{}), garden_(std::move(garden)), photos_(std::move(photos)) {}

bool GardenPhotoManagerCubit::canRun(GardenPhotoAction action, const GardenPhotoItem& item) {
  const bool device = gardenPhotoOnDevice(item);
  const bool cloud = gardenPhotoInCloud(item);
  switch (action) {
    case GardenPhotoAction::saveToDevice: return cloud && !device;
    case GardenPhotoAction::uploadToCloud: return device && !cloud;
    case GardenPhotoAction::deleteFromCloud: return cloud;
    case GardenPhotoAction::deleteFromDevice: return device;
  }
  return false;
}

Task<void> GardenPhotoManagerCubit::load() {
  if (isClosed()) return run(Work());
  GardenPhotoManagerPatch loading;
  loading.loading = true;
  emit(state().copyWith(std::move(loading)));
  return run([this](Emitter<GardenPhotoManagerState>& emit) { return loadWith(emit); });
}

Task<void> GardenPhotoManagerCubit::loadWith(Emitter<GardenPhotoManagerState>& emit) {
  using Listed = Result<std::vector<GardenPhotoItem>, content::Failure>;
  std::function<void(Completion<Listed>)> call = [photos = photos_, scope = photoScopeOf(garden_)](auto done) {
    photos->listPhotos(scope, std::move(done));
  };
  Listed listed = co_await awaitCallback(std::move(call));
  if (emit.isDone()) co_return;
  GardenPhotoManagerPatch patch;
  patch.loading = false;
  std::vector<GardenPhotoItem> items = listed ? std::move(*listed) : std::vector<GardenPhotoItem>();
  std::set<std::string> kept;
  for (const auto& item : items)
    if (state().selected.contains(item.id)) kept.insert(item.id);
  patch.items = std::move(items);
  patch.selected = std::move(kept);
  patch.messageIsError = !listed;
  if (!listed) patch.messageKey = "tPHOTOS_LOAD_FAILED";
  emit(state().copyWith(std::move(patch)));
}

void GardenPhotoManagerCubit::setKindFilter(GardenPhotoKindFilter filter) {
  GardenPhotoManagerPatch patch;
  patch.kindFilter = filter;
  emit(state().copyWith(std::move(patch)));
}

void GardenPhotoManagerCubit::setPlaceFilter(GardenPhotoPlaceFilter filter) {
  GardenPhotoManagerPatch patch;
  patch.placeFilter = filter;
  emit(state().copyWith(std::move(patch)));
}

void GardenPhotoManagerCubit::toggleSelected(const std::string& id) {
  auto selected = state().selected;
  if (!selected.erase(id)) selected.insert(id);
  GardenPhotoManagerPatch patch;
  patch.selected = std::move(selected);
  emit(state().copyWith(std::move(patch)));
}

void GardenPhotoManagerCubit::selectAllVisible() {
  std::set<std::string> selected;
  for (const auto& item : state().visible()) selected.insert(item.id);
  GardenPhotoManagerPatch patch;
  patch.selected = std::move(selected);
  emit(state().copyWith(std::move(patch)));
}

void GardenPhotoManagerCubit::clearSelection() {
  GardenPhotoManagerPatch patch;
  patch.selected = std::set<std::string>();
  emit(state().copyWith(std::move(patch)));
}

void GardenPhotoManagerCubit::messageShown() {
  GardenPhotoManagerPatch patch;
  patch.clearMessage = true;
  emit(state().copyWith(std::move(patch)));
}

Task<void> GardenPhotoManagerCubit::run(GardenPhotoAction action, std::vector<GardenPhotoItem> items) {
  std::vector<GardenPhotoItem> work;
  for (auto& item : items)
    if (canRun(action, item)) work.push_back(std::move(item));
  if (work.empty() || isClosed()) return run(Work());
  return run([this, action, work = std::move(work)](Emitter<GardenPhotoManagerState>& emit) {
    return runWith(action, work, emit);
  });
}

Task<void> GardenPhotoManagerCubit::runWith(GardenPhotoAction action, std::vector<GardenPhotoItem> work,
                                            Emitter<GardenPhotoManagerState>& emit) {
  int doneCount = 0;
  int failedCount = 0;
  const GardenPhotoScope scope = photoScopeOf(garden_);
  for (const GardenPhotoItem& item : work) {
    if (emit.isDone()) co_return;
    {
      auto busy = state().busy;
      busy.insert(item.id);
      GardenPhotoManagerPatch patch;
      patch.busy = std::move(busy);
      emit(state().copyWith(std::move(patch)));
    }
    PhotoOutcome outcome = co_await runPhotoAction(photos_, action, item, scope);
    if (emit.isDone()) co_return;
    auto busy = state().busy;
    busy.erase(item.id);
    GardenPhotoManagerPatch patch;
    patch.busy = std::move(busy);
    if (!outcome) {
      logger().debug("Photo manager: " + gardenPhotoActionName(action) + " failed for " + item.id + ": " +
                     outcome.error().debugLabel() + " " + outcome.error().message());
      ++failedCount;
      emit(state().copyWith(std::move(patch)));
      continue;
    }
    ++doneCount;
    std::vector<GardenPhotoItem> items = state().items;
    const auto byId = [&items](const std::string& id) {
      return std::find_if(items.begin(), items.end(), [&id](const GardenPhotoItem& i) { return i.id == id; });
    };
    if (!*outcome) {
      if (const auto at = byId(item.id); at != items.end()) items.erase(at);
    } else if (const auto at = byId(item.id); at != items.end()) {
      *at = std::move(**outcome);
    } else if (const auto same = byId((*outcome)->id); same != items.end()) {
      *same = std::move(**outcome);
    } else {
      items.push_back(std::move(**outcome));
    }
    auto selected = state().selected;
    selected.erase(item.id);
    patch.items = std::move(items);
    patch.selected = std::move(selected);
    emit(state().copyWith(std::move(patch)));
  }
  GardenPhotoManagerPatch message;
  if (failedCount == 0) {
    message.messageKey = "tPHOTOS_ACTION_DONE_" + upperPhotoActionName(action);
    message.messageArgs = std::vector<std::string>{std::to_string(doneCount)};
  } else {
    message.messageKey = "tPHOTOS_ACTION_PARTIAL";
    message.messageArgs = std::vector<std::string>{std::to_string(doneCount), std::to_string(failedCount)};
    message.messageIsError = true;
  }
  emit(state().copyWith(std::move(message)));
}

}  // namespace grv
