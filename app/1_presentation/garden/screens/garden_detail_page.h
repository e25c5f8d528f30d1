#pragma once
// GardenDetailPage: the screen of one garden, for its owner and for visitors. It selects the
// garden in the view tree's GardenBloc (owner) or loads it by id (visitor), reads the garden's map
// layers from the local database, has them refreshed from the backend and reads them again, keeps
// the area summary in the locator's GardenAreaCache, and shows a header of photos with quick
// actions, a tab bar and up to four tabs (dashboard, plants, notes, tasks).
//
// For a user whose only garden this is, the garden roadmap gates tabs, header buttons and panels
// (GardenDetailRules); the page starts the roadmap once its first layer read is done, celebrates
// newly done quests, claims the completion reward once and runs the explore timer (60 s on the
// Scheduler, cancelled when the page closes). Work that waits checks afterwards that the page is
// still there and stops silently otherwise.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/2_application/garden_bloc/garden_state.h"
#include "app/2_application/garden_roadmap/garden_roadmap_cubit.h"
#include "app/2_application/notes/note_bloc.h"
#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"

class QResizeEvent;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace grv {

class AppSettings;
class GardenAreaCache;
class GardenBloc;
class GardenDetailLayers;
class GardenRepository;
class MessageRepository;
class Router;
class UserCubit;

// What the page reaches; fromApp() fills it from the view tree's AppScope and the locator.
struct GardenDetailDeps {
  std::shared_ptr<GardenBloc> gardenBloc;
  std::shared_ptr<NoteBloc> noteBloc;           // none: no header, notes or reality check
  std::shared_ptr<UserCubit> users;             // none: nobody signed in
  std::shared_ptr<GardenRoadmapCubit> roadmap;  // the page's own, closed with it
  std::shared_ptr<GardenDetailLayers> layers;   // none: no layers
  std::shared_ptr<GardenAreaCache> areaCache;   // none: the summary is not shared
  std::shared_ptr<GardenRepository> gardens;    // the local garden the roadmap is derived from again
  std::shared_ptr<MessageRepository> messages;  // the planning request
  AppSettings* appSettings = nullptr;           // none: the simple interface mode
  Scheduler* scheduler = nullptr;               // none: the process scheduler
  Router* router = nullptr;                     // none: the router that shows the page
  // The completion reward: the amount granted, none when denied.
  std::function<Task<std::optional<std::int64_t>>(std::int64_t gardenId)> claimReward;
  // Whether the backend holds a vision with content for the garden (asked only while online).
  std::function<Task<bool>(std::int64_t gardenId)> visionStored;
  std::function<bool()> isOnline;
  std::function<void(std::string event, Json metadata)> track;  // none: the app's analytics
  std::function<Task<bool>(QWidget* context)> ensureRegistered;  // none: GuestGate
  // The roadmap's sheets and quest actions.
  std::function<Task<void>(QWidget*, GardenRoadmapState)> showIntro;
  std::function<Task<void>(QWidget*, int level, GardenQuest)> showLevelUp;
  std::function<Task<bool>(QWidget*, int reward)> confirmSkip;
  std::function<Task<void>(QWidget*, GardenQuest, std::shared_ptr<GardenRoadmapCubit>, Garden, std::optional<std::string>)>
      questAction;
  std::function<Task<std::optional<Garden>>(QWidget*, Garden)> editGarden;
  // The garden's plants with their group memberships as the local database holds them.
  std::function<Task<Garden>(QWidget*, Garden)> syncWithGroups;
  int rewardAmount = 100;          // shown in the roadmap view and the skip dialog
  std::string consultantUserId;    // receives planning requests; empty: none can be sent

  static GardenDetailDeps fromApp();
};

// The calendar panel's expansion, shared by every garden page until the app exits.
bool& gardenCalendarExpanded();

class GardenDetailPage : public QWidget {
 public:
  GardenDetailPage(std::int64_t gardenId, bool isOwningGarden, GardenDetailDeps deps, QWidget* parent = nullptr);
  ~GardenDetailPage() override;

  std::int64_t gardenId() const { return gardenId_; }
  bool isOwningGarden() const { return isOwningGarden_; }
  std::optional<Garden> currentGarden() const;
  bool isSingleGarden() const;
  const std::vector<GardenTabId>& visibleTabs() const { return visibleTabs_; }
  int currentTabIndex() const { return tabIndex_; }
  void openTab(int index);
  bool layersLoading() const { return layersLoading_; }
  const std::vector<GardenLayer>& layers() const { return layers_; }
  bool planningVisible() const { return planningVisible_; }
  bool exploreTimerRunning() const { return exploreTimer_.isActive(); }
  int bodyBuilds() const { return bodyBuilds_; }
  const std::shared_ptr<GardenRoadmapCubit>& roadmapCubit() const { return deps_.roadmap; }

  // Reads the layers locally, refreshes them from the backend and reads them again.
  Task<void> loadGardenLayers();
  // The dashboard reports an expanded panel: "calendar", else the self-sufficiency panel.
  void markPanelExplored(const std::string& panel);
  // A quest tapped in the roadmap view; a step of the planning guide.
  Task<void> runQuest(GardenQuest quest);
  Task<void> runPlanningStep(std::string stepId);
  Task<void> skipRoadmap();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Life {};
  enum class Section { calendar, roadmap };

  void onGardenState(const GardenState& previous, const GardenState& next);
  void onNoteState(const NoteState& state);
  void onRoadmapChanged(const GardenRoadmapState& state);
  Task<void> syncGardenOnce(Garden garden);
  void maybeRecomputeForPlants(const Garden& garden);
  void recomputeAreaSummary();
  void hydrateRoadmap();
  Task<void> readLayersLocally();
  Task<void> startUp();
  Task<void> initRoadmap();
  void maybeInitRoadmap();
  void reportRoadmapDiagnostics();
  void primeSeenQuests();
  void maybeShowRoadmapIntro();
  void syncRealityCheckFlag(const NoteState& state);
  Task<void> syncVisionFlag();
  void suppressCelebrationFor(GardenQuest quest);
  void maybeStartExploreTimer();
  Task<void> celebrate(int level, GardenQuest quest);
  Task<void> revealQuestReward(GardenQuest quest);
  Task<void> claimRewardIfDue(GardenRoadmapState state);
  Task<void> rederiveFromLocalGarden();
  Task<void> scrollTo(Section section);
  Task<void> sendPlanningRequest();
  Task<void> editGarden();
  void toggleMainGarden(bool makeMain);
  void applyVisibleTabs(std::vector<GardenTabId> tabs);
  void track(std::string event, Json metadata) const;
  std::optional<std::string> signedInUserId() const;
  bool isStaff() const;
  Router& router();

  // The view.
  void rebuild();
  QWidget* buildFramed(const Garden& garden);
  QWidget* buildAppBar(const Garden& garden);
  QWidget* buildHeader(const Garden& garden);
  QWidget* buildTabBar();
  QWidget* buildTab(GardenTabId tab, const Garden& garden);
  QWidget* buildDashboard(const Garden& garden);
  QWidget* buildPlantsTab(const Garden& garden);
  QWidget* buildNotesTab(const Garden& garden, bool tasks);
  std::vector<const Note*> gardenNotes(bool withTask) const;
  std::vector<std::string> headerPhotoUrls() const;

  const std::int64_t gardenId_;
  const bool isOwningGarden_;
  GardenDetailDeps deps_;
  Scheduler& scheduler_;
  std::shared_ptr<Life> life_ = std::make_shared<Life>();

  GardenState gardenState_;
  NoteState noteState_;
  GardenRoadmapState roadmapState_;
  std::vector<GardenLayer> layers_;
  bool layersLoading_ = true;
  std::optional<std::size_t> plantsHash_;
  bool fullSyncStarted_ = false;
  std::vector<GardenPlant> mergedPlants_;  // local plants GardenBloc's garden lacked
  std::vector<GardenTabId> visibleTabs_{GardenTabId::dashboard, GardenTabId::plants, GardenTabId::notes,
                                        GardenTabId::tasks};
  int tabIndex_ = 0;
  bool bedsMode_ = false;
  bool planningVisible_ = true;
  std::optional<GardenQuestSet> seenQuests_;
  bool rewardClaimStarted_ = false;
  bool layersLoadedOnce_ = false;
  bool roadmapStarted_ = false;
  TimerHandle exploreTimer_;
  bool closing_ = false;
  int bodyBuilds_ = 0;
  bool builtWide_ = false;

  QVBoxLayout* column_ = nullptr;
  QWidget* shown_ = nullptr;
  QStackedWidget* tabStack_ = nullptr;
  QScrollArea* dashboardScroll_ = nullptr;
  QPointer<QWidget> calendarSection_;
  QPointer<QWidget> roadmapSection_;
  Subscription gardenSub_;
  Subscription noteSub_;
  Subscription roadmapSub_;
};

}  // namespace grv
