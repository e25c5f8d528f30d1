#pragma once
// GardenPhotoManagerCubit: the garden photo manager page's state for one garden (a factory of the
// service locator with the garden as parameter; closed with its page). Lists the garden's photos
// (note photos and screenshots, map snapshots, drone images) with filters by kind and by place,
// a selection, and bulk actions run one photo after the other through the garden photo
// repository. A message (translation key and arguments) stays in the state until the page calls
// messageShown; its arguments fill the placeholders {0}, {1} of the text. Nothing is emitted
// after close: a run stops after the photo in progress.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/2_application/core/awaitable_cubit.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_story.h"

namespace grv {

class GardenPhotoRepository;

// photos: not a drone image and of kind photo; screenshots: kind screenshot; drone: drone images.
enum class GardenPhotoKindFilter { all, photos, screenshots, drone };
// deviceOnly: a local copy and no cloud copy; cloudOnly: the reverse; both: both copies.
enum class GardenPhotoPlaceFilter { all, deviceOnly, cloudOnly, both };
enum class GardenPhotoAction { saveToDevice, uploadToCloud, deleteFromCloud, deleteFromDevice };

// "saveToDevice", ...
std::string gardenPhotoActionName(GardenPhotoAction action);
bool gardenPhotoOnDevice(const GardenPhotoItem& item);
bool gardenPhotoInCloud(const GardenPhotoItem& item);
bool gardenPhotoKindMatches(GardenPhotoKindFilter filter, const GardenPhotoItem& item);
bool gardenPhotoPlaceMatches(GardenPhotoPlaceFilter filter, const GardenPhotoItem& item);

struct GardenPhotoManagerPatch {
  std::optional<bool> loading;
  std::optional<std::vector<GardenPhotoItem>> items;
  std::optional<GardenPhotoKindFilter> kindFilter;
  std::optional<GardenPhotoPlaceFilter> placeFilter;
  std::optional<std::set<std::string>> selected;
  std::optional<std::set<std::string>> busy;
  std::optional<std::string> messageKey;
  std::optional<std::vector<std::string>> messageArgs;
  std::optional<bool> messageIsError;
  bool clearMessage = false;  // no key, no arguments, not an error, whatever else is given
};

struct GardenPhotoManagerState {
  bool loading = true;
  std::vector<GardenPhotoItem> items;
  GardenPhotoKindFilter kindFilter = GardenPhotoKindFilter::all;
  GardenPhotoPlaceFilter placeFilter = GardenPhotoPlaceFilter::all;
  std::set<std::string> selected;
  std::set<std::string> busy;
  std::optional<std::string> messageKey;
  std::vector<std::string> messageArgs;
  bool messageIsError = false;

  GardenPhotoManagerState copyWith(GardenPhotoManagerPatch patch) const;
  // The items, in order, that pass both filters.
  std::vector<GardenPhotoItem> visible() const;
  // The selected items in item order (ids no longer listed are ignored).
  std::vector<GardenPhotoItem> selectedItems() const;
  bool selecting() const { return !selected.empty(); }
  // The space the photos with a device copy take on this device (absent sizes count 0).
  std::int64_t deviceBytes() const;
  std::size_t countWhere(const std::function<bool(const GardenPhotoItem&)>& test) const;

  bool operator==(const GardenPhotoManagerState&) const = default;
};

class GardenPhotoManagerCubit : public AwaitableCubit<GardenPhotoManagerState> {
 public:
  GardenPhotoManagerCubit(Garden garden, std::shared_ptr<GardenPhotoRepository> photos);

  // (Re)loads the list; keeps the selected ids that are still listed.
  Task<void> load();
  void setKindFilter(GardenPhotoKindFilter filter);
  void setPlaceFilter(GardenPhotoPlaceFilter filter);
  void toggleSelected(const std::string& id);
  void selectAllVisible();
  void clearSelection();
  // Runs the action over the given photos that it applies to, one after the other; the others
  // are skipped silently. Ends with a message counting done (and failed) photos.
  Task<void> run(GardenPhotoAction action, std::vector<GardenPhotoItem> items);
  void messageShown();

  static bool canRun(GardenPhotoAction action, const GardenPhotoItem& item);

 private:
  using AwaitableCubit::run;
  Task<void> loadWith(Emitter<GardenPhotoManagerState>& emit);
  Task<void> runWith(GardenPhotoAction action, std::vector<GardenPhotoItem> work, Emitter<GardenPhotoManagerState>& emit);

  Garden garden_;
  std::shared_ptr<GardenPhotoRepository> photos_;
};

}  // namespace grv
