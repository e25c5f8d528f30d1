#pragma once
// The latest events of a garden's plants (blossom and fruit start and end, cuttings, pruning,
// layering, grafting), newest first, each with a picture of its plant. Loads once when made:
// the events (public or private ones of the garden; none on error), then each plant they name
// once, one after another; a plant that fails to load is asked again by a later event of it. Then
// shows "NO_RECENT_EVENTS" or a folding section "tRecentGardenActivity" with one row per event.
// A tap on a plant's picture opens the plant pages of all plants loaded, at the tapped one.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace grv {

class GetPlantById;
class RecentGardenEventsRepository;
class ResultCubit;
class Router;
class Scheduler;
struct Plant;
struct RecentGardenEvent;

QWidget* createRecentGardenEventsWidget(int gardenId, int maxEvents, bool publicEvents, QWidget* parent);

// The icon asset name and text key of an event type; none for a type the list does not know.
struct RecentEventType {
  const char* icon;  // "assets/images/<icon>.png"
  const char* key;
};
const RecentEventType* recentEventTypeOf(const std::string& eventType);

class RecentGardenEventsWidget : public QWidget {
 public:
  struct Deps {
    std::shared_ptr<RecentGardenEventsRepository> events;
    std::shared_ptr<GetPlantById> plants;
    std::shared_ptr<ResultCubit> results;  // none: the tapped plant is not selected
    Router* router = nullptr;              // none: the router that shows the list
    Scheduler* scheduler = nullptr;        // none: the installed one
  };
  // Deps from the service locator and the view tree's app scope.
  static Deps appDeps();

  RecentGardenEventsWidget(Deps deps, std::int64_t gardenId, int maxEvents, bool publicEvents, QWidget* parent = nullptr);
  ~RecentGardenEventsWidget() override;

  bool isLoading() const { return loading_; }
  int eventCount() const;
  // The plants loaded, in the order they were first named.
  std::vector<std::int64_t> loadedPlantIds() const;

 private:
  struct Loaded;
  void load(std::int64_t gardenId, int maxEvents, bool publicEvents);
  void present(std::shared_ptr<Loaded> loaded);
  QWidget* buildRow(const RecentGardenEvent& event, QWidget* parent);
  QWidget* buildTile(const RecentGardenEvent& event, QWidget* parent);
  void openPlant(std::int64_t plantId);

  Deps deps_;
  bool loading_ = true;
  std::shared_ptr<Loaded> loaded_;
  QWidget* spinner_ = nullptr;
};

}  // namespace grv
