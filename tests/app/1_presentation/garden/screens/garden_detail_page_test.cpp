// The garden detail page on a fake clock: its garden from GardenBloc, its layers, and the
// roadmap's start-up, celebrations, explore timer, reward claim and skip.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

#include "app/1_presentation/core/widgets/custom_icon_button.h"
#include "app/1_presentation/garden/screens/garden_detail_page.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/garden_area/garden_area_cache.h"
#include "app/2_application/garden_detail/garden_detail_layers.h"
#include "app/3_domain/repositories/message_repository.h"
#include "app/utils/conversation_id_helper.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "tests/app/2_application/garden_bloc/garden_bloc_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

// Layers in memory; the refresh replaces them with `remote` or fails like a lost connection.
class MemoryDetailLayers final : public GardenDetailLayers {
 public:
  std::vector<GardenLayer> local, remote;
  bool offline = false;
  int reads = 0, refreshes = 0;
  Task<std::vector<GardenLayer>> readLocal(std::int64_t) override {
    ++reads;
    co_return local;
  }
  Task<void> refresh(std::int64_t) override {
    ++refreshes;
    if (offline) throw std::runtime_error("HttpException: Connection refused");
    local = remote;
    co_return;
  }
};

// Notes of the gardens, each with one photo.
class DetailGardenNotes final : public NoteRepository {
 public:
  std::vector<Note> notes;
  void getNotes(NotesFilter, Completion<Result<std::vector<Note>, content::Failure>> done) override { done(notes); }
  void getCachedNotes(NotesFilter, Completion<Result<std::vector<Note>, content::Failure>> done) override {
    done(std::vector<Note>{});
  }
  void addNote(Note n, bool, Completion<Result<Note, content::Failure>> done) override { done(n); }
  void updateNote(Note, bool, Completion<Result<void, content::Failure>> done) override { done({}); }
  void deleteNote(std::string, bool, Completion<Result<void, content::Failure>> done) override { done({}); }
  void addNotePhoto(NotePhotoUpload, bool, Completion<Result<void, content::Failure>> done) override { done({}); }
  void updateNoteTask(NoteTask t, Completion<Result<NoteTask, content::Failure>> done) override { done(t); }
  void addNotePhotoWithMeta(std::string, std::string, std::optional<std::string>,
                            Completion<Result<NotePhoto, content::Failure>> done) override {
    done(NotePhoto{});
  }
  void deleteNotePhoto(std::string, Completion<Result<void, content::Failure>> done) override { done({}); }
};

// Messages as sent; `fail` refuses them like a backend outage.
class DetailSentMessages final : public MessageRepository {
 public:
  std::vector<OutgoingMessage> sent;
  bool fail = false;
  void sendMessage(OutgoingMessage message, Completion<std::exception_ptr> done) override {
    if (fail) return done(std::make_exception_ptr(std::runtime_error("HttpException: Connection refused")));
    sent.push_back(std::move(message));
    done(nullptr);
  }
};

GardenLayer detailLayerOfType(std::int64_t id, const std::string& type) {
  GardenLayerFields fields;
  fields.id = id;
  fields.type = type;
  return GardenLayer(fields);
}

struct GardenDetailPageTest : gardenbloctest::GardenBlocFixture {
  std::shared_ptr<MemoryDetailLayers> layers = std::make_shared<MemoryDetailLayers>();
  std::shared_ptr<GardenAreaCache> areas = std::make_shared<GardenAreaCache>();
  std::shared_ptr<GardenRoadmapCubit> roadmap;
  std::vector<std::string> storedFlags, tracked;
  int intros = 0, claims = 0, groupSyncs = 0;
  std::vector<GardenPlant> localPlants;  // what the local database holds, by the group sync
  std::vector<std::pair<int, GardenQuest>> levelUps;
  bool confirmSkip = true;
  std::optional<std::int64_t> grant = 250;
  std::shared_ptr<NoteBloc> noteBloc;
  std::shared_ptr<DetailSentMessages> messages = std::make_shared<DetailSentMessages>();
  bool registered = true;
  QWidget* content = nullptr;
  ui::OverlayHost* host = nullptr;
  GardenDetailPage* page = nullptr;

  void TearDown() override {
    closePage();
    if (noteBloc) noteBloc->close();
    GardenBlocFixture::TearDown();
  }

  GardenDetailDeps deps() {
    roadmap = std::make_shared<GardenRoadmapCubit>(repo, [this](std::string, Json metadata) {
      if (metadata.contains("flag")) storedFlags.push_back(metadata["flag"].get<std::string>());
    });
    GardenDetailDeps d;
    d.gardenBloc = bloc;
    d.users = users;
    d.noteBloc = noteBloc;
    d.roadmap = roadmap;
    d.layers = layers;
    d.areaCache = areas;
    d.gardens = repo;
    d.scheduler = &time;
    d.messages = messages;
    d.consultantUserId = "consultant-1";
    d.ensureRegistered = [this](QWidget*) -> Task<bool> { co_return registered; };
    d.isOnline = [] { return false; };
    d.track = [this](std::string event, Json) { tracked.push_back(event); };
    d.showIntro = [this](QWidget*, GardenRoadmapState) -> Task<void> {
      ++intros;
      co_return;
    };
    d.showLevelUp = [this](QWidget*, int level, GardenQuest quest) -> Task<void> {
      levelUps.emplace_back(level, quest);
      co_return;
    };
    d.syncWithGroups = [this](QWidget*, Garden garden) -> Task<Garden> {
      ++groupSyncs;
      if (!localPlants.empty()) garden.gardenPlants = localPlants;
      co_return garden;
    };
    d.confirmSkip = [this](QWidget*, int) -> Task<bool> { co_return confirmSkip; };
    d.claimReward = [this](std::int64_t) -> Task<std::optional<std::int64_t>> {
      ++claims;
      co_return grant;
    };
    return d;
  }

  // Opens the page of garden `id` with the user's gardens `list`.
  void open(std::int64_t id, const std::vector<Garden>& list, bool owner = true) {
    content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    page = new GardenDetailPage(id, owner, deps(), content);
    column->addWidget(page);
    host = new ui::OverlayHost(content, time);
    host->resize(700, 900);
    host->show();
    repo->finishFirstSync();
    settle();
    repo->push(list);
    settle();
  }
  void closePage() {
    delete host;
    host = nullptr;
    page = nullptr;
    settle();
  }
  void settle() {
    for (int i = 0; i < 4; ++i) {
      accounttest::settle(time);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // A control (semantics id) or section (object name) of the page.
  bool shown(const char* id) const { return page->findChild<QWidget*>(QString::fromLatin1(id)) != nullptr; }
};

Garden detailGarden(std::int64_t id, const char* created, int plants = 0) {
  Garden g = gardenbloctest::gardenNamed(id, "Garden " + std::to_string(id));
  g.creationDate = DateTime::parse(created);
  for (int i = 0; i < plants; ++i) g.gardenPlants.push_back(gardenbloctest::plantIn(id, 100 + i, 7 + i));
  return g;
}

TEST_F(GardenDetailPageTest, OwnerSelectsTheGardenSeesItsGatedTabsAndClearsTheSelectionOnClose) {
  open(1, {detailGarden(1, "2026-08-01T00:00:00Z")});
  ASSERT_TRUE(page->currentGarden());
  EXPECT_EQ(list().selectedGarden->id, 1);
  EXPECT_TRUE(page->isSingleGarden());
  // A new garden with no quest done: the dashboard alone, no panels gated by quests.
  EXPECT_EQ(page->visibleTabs(), std::vector<GardenTabId>{GardenTabId::dashboard});
  EXPECT_TRUE(shown("garden.tab.dashboard"));
  EXPECT_FALSE(shown("garden.tab.plants"));
  EXPECT_FALSE(shown("garden.dashboard.calendar"));
  EXPECT_FALSE(shown("garden.dashboard.mainGarden"));  // a single garden is always the main one
  EXPECT_TRUE(shown("garden.dashboard.roadmap"));
  closePage();
  EXPECT_FALSE(list().selectedGarden);
}

TEST_F(GardenDetailPageTest, AVisitorLoadsTheGardenByIdSeesEverythingButCannotAddPhotos) {
  auto notes = std::make_shared<DetailGardenNotes>();
  Note note;
  note.id = "n1";
  note.gardenId = "5";
  NotePhoto photo;
  photo.photoPath = "u/1.jpg";
  note.photos.push_back(photo);
  notes->notes.push_back(note);
  NoteBloc::Dependencies noteDeps;
  noteDeps.notes = notes;
  noteBloc = std::make_shared<NoteBloc>(noteDeps);
  noteBloc->add(LoadNotes{});
  repo->local[5] = detailGarden(5, "2026-08-01T00:00:00Z");
  open(5, {detailGarden(1, "2026-08-01T00:00:00Z")}, /*owner=*/false);
  ASSERT_TRUE(page->currentGarden());
  EXPECT_TRUE(std::holds_alternative<GardenLoaded>(bloc->state()));
  EXPECT_EQ(page->visibleTabs().size(), 4u);
  // The header with every button a visitor may use: no add-photo button.
  EXPECT_TRUE(shown("garden.header"));
  EXPECT_TRUE(shown("garden.header.gallery"));
  EXPECT_TRUE(shown("garden.header.map"));
  EXPECT_TRUE(shown("garden.header.export"));
  EXPECT_FALSE(shown("garden.header.addPhoto"));
  closePage();
  time.advance(5s);  // the own gardens' load waits for the first sync at most 4 s
  settle();
  EXPECT_EQ(repo->liveWatches(), 1);
}

TEST_F(GardenDetailPageTest, AnOwnersHeaderFollowsTheRoadmapLevel) {
  auto notes = std::make_shared<DetailGardenNotes>();
  Note note;
  note.id = "n1";
  note.gardenId = "1";
  notes->notes.push_back(note);
  NoteBloc::Dependencies noteDeps;
  noteDeps.notes = notes;
  noteBloc = std::make_shared<NoteBloc>(noteDeps);
  noteBloc->add(LoadNotes{});
  Garden g = detailGarden(1, "2026-08-01T00:00:00Z");
  open(1, {g});
  EXPECT_TRUE(shown("garden.header.addPhoto"));
  EXPECT_FALSE(shown("garden.header.gallery"));  // no photos
  EXPECT_FALSE(shown("garden.header.map"));
  EXPECT_TRUE(roadmap->hasFlag("reality_check"));  // the garden's note earned it, without a sheet
  EXPECT_TRUE(levelUps.empty());
  g.roadmap["vision"] = true;  // level 2 with the reality check
  repo->push({g});
  settle();
  EXPECT_TRUE(shown("garden.header.map"));
  EXPECT_FALSE(shown("garden.header.swipe"));
}

TEST_F(GardenDetailPageTest, SeveralGardensShowEveryTabAndTheOpenTabStaysWhenTabsAreAdded) {
  open(2, {detailGarden(1, "2026-08-01T00:00:00Z"), detailGarden(2, "2026-08-01T00:00:00Z")});
  EXPECT_EQ(page->visibleTabs().size(), 4u);
  EXPECT_TRUE(shown("garden.dashboard.calendar"));
  EXPECT_TRUE(shown("garden.dashboard.mainGarden"));
  auto* notes = qobject_cast<QAbstractButton*>(ui::findBySemanticsId(page, QStringLiteral("garden.tab.notes")));
  ASSERT_TRUE(notes);
  notes->click();
  EXPECT_EQ(page->currentTabIndex(), 2);
}

TEST_F(GardenDetailPageTest, OfflineTheLocalLayersStaySilentlyAndTheRefreshedOnesAreReadAgain) {
  layers->local = {detailLayerOfType(1, "structures")};
  layers->offline = true;
  open(1, {detailGarden(1, "2026-08-01T00:00:00Z", 1)});
  EXPECT_FALSE(page->layersLoading());
  ASSERT_EQ(page->layers().size(), 1u);
  EXPECT_EQ(layers->reads, 1);
  EXPECT_EQ(host->snackbarText(), QString());
  EXPECT_TRUE(areas->get(1).has_value());
  // The layer counts for the roadmap: house is done.
  EXPECT_TRUE(roadmap->state().done.contains(GardenQuest::house));

  layers->offline = false;
  layers->remote = {detailLayerOfType(1, "structures"), detailLayerOfType(2, "entry")};
  QCoro::waitFor(page->loadGardenLayers());
  settle();
  EXPECT_EQ(page->layers().size(), 2u);
  EXPECT_EQ(layers->reads, 3);
  EXPECT_TRUE(roadmap->state().done.contains(GardenQuest::entry));
}

TEST_F(GardenDetailPageTest, PlantsOnlyTheLocalDatabaseHoldsAreMergedOnceById) {
  Garden g = detailGarden(1, "2026-08-01T00:00:00Z", 2);  // plants 100 and 101
  localPlants = {gardenbloctest::plantIn(1, 101, 8), gardenbloctest::plantIn(1, 200, 9), gardenbloctest::plantIn(1, 100, 7)};
  open(1, {g});
  const std::optional<Garden> merged = page->currentGarden();
  ASSERT_TRUE(merged);
  std::vector<std::int64_t> ids;
  for (const auto& p : merged->gardenPlants) ids.push_back(p.id.value_or(0));
  EXPECT_EQ(ids, (std::vector<std::int64_t>{100, 101, 200}));
  // Later states run no second merge and show no duplicates.
  g.name = "Renamed";
  repo->push({g});
  settle();
  EXPECT_EQ(groupSyncs, 1);
  EXPECT_EQ(page->currentGarden()->gardenPlants.size(), 3u);
}

TEST_F(GardenDetailPageTest, AnOldGardenGetsTheIntroOnceAndNoLevelUpSheets) {
  Garden old = detailGarden(1, "2026-03-01T00:00:00Z");
  open(1, {old});
  EXPECT_EQ(intros, 1);
  EXPECT_TRUE(roadmap->hasFlag("roadmap_intro_seen"));
  // A quest done later is marked celebrated without a sheet.
  old.roadmap["vision"] = true;
  repo->push({old});
  settle();
  EXPECT_TRUE(levelUps.empty());
  EXPECT_TRUE(roadmap->hasFlag("celebrated_vision"));
  closePage();

  // The intro was seen (the stored flag reaches the garden list): a later visit shows none.
  old.roadmap["roadmap_intro_seen"] = true;
  repo->push({old});
  settle();
  intros = 0;
  open(1, {old});
  EXPECT_EQ(intros, 0);
}

TEST_F(GardenDetailPageTest, OnlyTheFurthestOfTwoNewQuestsIsCelebratedAndItsTabOpens) {
  Garden g = detailGarden(1, "2026-08-01T00:00:00Z");
  open(1, {g});
  EXPECT_EQ(intros, 0);  // made after the launch
  g.roadmap["vision"] = true;
  g.roadmap["reality_check"] = true;
  repo->push({g});
  settle();
  ASSERT_EQ(levelUps.size(), 1u);
  EXPECT_EQ(levelUps[0], std::make_pair(2, GardenQuest::realityCheck));
  EXPECT_TRUE(roadmap->hasFlag("celebrated_reality_check"));
  EXPECT_FALSE(roadmap->hasFlag("celebrated_vision"));
  // The notes tab came with the reality check and is open now.
  ASSERT_EQ(page->visibleTabs(), (std::vector<GardenTabId>{GardenTabId::dashboard, GardenTabId::notes}));
  EXPECT_EQ(page->currentTabIndex(), 1);
}

TEST_F(GardenDetailPageTest, TheExploreFlagComesSixtySecondsAfterBothPanelsAndNotAfterClosing) {
  open(1, {detailGarden(1, "2026-08-01T00:00:00Z", 3)});
  page->markPanelExplored("calendar");
  settle();
  EXPECT_FALSE(page->exploreTimerRunning());
  page->markPanelExplored("selfsuff");
  settle();
  EXPECT_TRUE(page->exploreTimerRunning());
  time.advance(59s);
  settle();
  EXPECT_FALSE(roadmap->hasFlag("explored_panels"));
  time.advance(1s);
  settle();
  EXPECT_TRUE(roadmap->hasFlag("explored_panels"));
  closePage();

  storedFlags.clear();
  open(1, {detailGarden(1, "2026-08-01T00:00:00Z", 3)});
  page->markPanelExplored("calendar");
  page->markPanelExplored("selfsuff");
  settle();
  const std::size_t pending = time.pendingCount();
  closePage();
  EXPECT_LT(time.pendingCount(), pending);
  time.advance(120s);
  settle();
  EXPECT_EQ(std::count(storedFlags.begin(), storedFlags.end(), "explored_panels"), 0);
}

Garden detailDoneGarden(std::int64_t id) {
  Garden g = detailGarden(id, "2026-08-01T00:00:00Z", 3);
  for (const char* flag : {"house_skipped", "entry_skipped", "explored_panels", "publish_declined"}) g.roadmap[flag] = true;
  return g;
}

TEST_F(GardenDetailPageTest, AFinishedRoadmapIsClaimedOnceAndTheGrantIsShown) {
  open(1, {detailDoneGarden(1)});
  ASSERT_TRUE(roadmap->state().allDone());
  EXPECT_EQ(claims, 1);
  EXPECT_NE(std::find(tracked.begin(), tracked.end(), "garden_roadmap_reward_granted"), tracked.end());
  EXPECT_EQ(host->snackbarText(), qtr("tGQUEST_REWARD_GRANTED", {{"quibets", "250"}}));
  // Later states of the same page ask no more.
  Garden again = detailDoneGarden(1);
  again.name = "Renamed";
  repo->push({again});
  settle();
  EXPECT_EQ(claims, 1);
}

TEST_F(GardenDetailPageTest, NoClaimForSeveralGardensAClaimedOrAVisitedGarden) {
  open(1, {detailDoneGarden(1), detailGarden(2, "2026-08-01T00:00:00Z")});
  EXPECT_EQ(claims, 0);
  closePage();
  Garden claimed = detailDoneGarden(1);
  claimed.roadmap["reward_claimed"] = true;
  open(1, {claimed});
  EXPECT_EQ(claims, 0);
}

TEST_F(GardenDetailPageTest, ASkipConfirmedRetiresTheRoadmapAndShowsEverything) {
  open(1, {detailGarden(1, "2026-08-01T00:00:00Z")});
  confirmSkip = false;
  QCoro::waitFor(page->skipRoadmap());
  settle();
  EXPECT_FALSE(roadmap->state().retired);
  confirmSkip = true;
  QCoro::waitFor(page->skipRoadmap());
  settle();
  EXPECT_TRUE(roadmap->state().skipped);
  EXPECT_TRUE(roadmap->state().retired);
  EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "garden_roadmap_skipped"), 1);
  EXPECT_EQ(page->visibleTabs().size(), 4u);
  EXPECT_FALSE(shown("garden.dashboard.roadmap"));
  EXPECT_TRUE(shown("garden.dashboard.planning"));  // offered once the roadmap is retired
}

TEST_F(GardenDetailPageTest, APlanningRequestGoesToTheConsultantOnlyForARegisteredUser) {
  translations() = Translations();
  open(1, {detailGarden(1, "2026-08-01T00:00:00Z")});
  registered = false;  // a guest who did not register
  QCoro::waitFor(page->runPlanningStep("feedback"));
  EXPECT_TRUE(messages->sent.empty());

  registered = true;
  QCoro::waitFor(page->runPlanningStep("feedback"));
  ASSERT_EQ(messages->sent.size(), 1u);
  EXPECT_EQ(messages->sent[0].receiverId, "consultant-1");
  EXPECT_EQ(messages->sent[0].conversationId, ConversationIdHelper::generate("u1", "consultant-1"));
  EXPECT_EQ(messages->sent[0].content, "tGP_REQUEST_MESSAGE_INTRO\n1");
  EXPECT_EQ(host->snackbarText(), QStringLiteral("tGP_SEND_SUCCESS"));

  messages->fail = true;
  QCoro::waitFor(page->runPlanningStep("feedback"));
  EXPECT_EQ(host->snackbarText(), QStringLiteral("tUNEXPECTED_ERROR"));
  QCoro::waitFor(page->runPlanningStep("no-such-step"));  // only logged
  EXPECT_EQ(messages->sent.size(), 1u);
}

TEST_F(GardenDetailPageTest, ExploringBeforeThePlantsQuestAsksForPlantsAndTheDashboardSplitsAt900) {
  translations() = Translations();
  open(1, {detailGarden(1, "2026-08-01T00:00:00Z")});
  QCoro::waitFor(page->runQuest(GardenQuest::explore));
  EXPECT_EQ(host->snackbarText(), QStringLiteral("tGQUEST_EXPLORE_NEEDS_PLANTS"));
  for (const auto& [width, two] : std::vector<std::pair<int, bool>>{{899, false}, {900, true}}) {
    SCOPED_TRACE(width);
    host->resize(width, 900);
    settle();
    auto* lists = page->findChild<QWidget*>(QStringLiteral("garden.dashboard.lists"));
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->property("twoColumns").toBool(), two);
  }
}

TEST_F(GardenDetailPageTest, TheMapOpensReadOnlyForAVisitorAndEditableForTheOwner) {
  for (const bool owner : {true, false}) {
    SCOPED_TRACE(owner);
    AppRouter router{[] { return true; }};
    router.setAnimationsEnabled(false);
    NoteBloc::Dependencies noteDeps;
    noteDeps.notes = std::make_shared<DetailGardenNotes>();
    noteBloc = std::make_shared<NoteBloc>(noteDeps);
    noteBloc->add(LoadNotes{});
    repo->local[2] = detailGarden(2, "2026-08-01T00:00:00Z");
    open(2, {detailGarden(1, "2026-08-01T00:00:00Z"), detailGarden(2, "2026-08-01T00:00:00Z")}, owner);
    content->setProperty("grv.router", QVariant::fromValue<void*>(&router));
    auto* map = page->findChild<CustomIconButton*>(QStringLiteral("garden.header.map"));
    ASSERT_TRUE(map);
    map->button()->click();
    settle();
    ASSERT_TRUE(router.current());
    const auto* args = router.current()->argsAs<GardenMapRouteArgs>();
    ASSERT_TRUE(args && args->garden);
    EXPECT_EQ(args->garden->id, 2);
    EXPECT_EQ(args->isOwningGarden, owner);
    closePage();
    noteBloc->close();
    noteBloc.reset();
  }
}

}  // namespace
}  // namespace grv
