// The wrapper that reloads the app-wide lists when the connection comes back after an offline
// phase: once per offline-to-online change, never at a start that is already online, and a holder
// the view tree lacks is only noted.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include "app/1_presentation/core/connectivity/reconnect_refresh_listener.h"
#include "app/2_application/day_plant/day_plant_cubit.h"
#include "app/2_application/notes/note_bloc.h"
#include "app/3_domain/repositories/note_repository.h"
#include "app/services/connectivity_service.h"
#include "event_loop_support.h"
#include "log_capture_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/di/service_locator.h"

namespace grv {
namespace {

// Notes that only remember the filters they were asked for.
class FilterRecordingNotes final : public NoteRepository {
 public:
  std::vector<NotesFilter> cachedReads;
  void addNote(Note, bool, Completion<Result<Note, content::Failure>>) override {}
  void updateNote(Note, bool, Completion<Result<void, content::Failure>>) override {}
  void deleteNote(std::string, bool, Completion<Result<void, content::Failure>>) override {}
  void addNotePhoto(NotePhotoUpload, bool, Completion<Result<void, content::Failure>>) override {}
  void getNotes(NotesFilter, Completion<Result<std::vector<Note>, content::Failure>> done) override {
    done(std::vector<Note>{});
  }
  void getCachedNotes(NotesFilter filter, Completion<Result<std::vector<Note>, content::Failure>> done) override {
    cachedReads.push_back(filter);
    done(std::vector<Note>{});
  }
  void updateNoteTask(NoteTask, Completion<Result<NoteTask, content::Failure>>) override {}
  void addNotePhotoWithMeta(std::string, std::string, std::optional<std::string>,
                            Completion<Result<NotePhoto, content::Failure>>) override {}
  void deleteNotePhoto(std::string, Completion<Result<void, content::Failure>>) override {}
};

// A connectivity service on an embedded backend that the test takes on- and offline.
struct ReconnectFixture {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::shared_ptr<ConnectivityService> service;
  ServiceLocator locator;  // no plant of the day
  int comments = 0;
  int badges = 0;
  std::shared_ptr<FilterRecordingNotes> notes = std::make_shared<FilterRecordingNotes>();
  std::shared_ptr<NoteBloc> noteBloc;

  explicit ReconnectFixture(bool onlineAtStart) {
    backend->setUnreachable(!onlineAtStart);
    service = ConnectivityService::create(backend, nullptr, time);
    const auto first = onlineAtStart ? ConnectionStatus::online : ConnectionStatus::offline;
    EXPECT_TRUE(spinUntil([&] { return service->status() == first; }));
    NoteBloc::Dependencies deps;
    deps.notes = notes;
    noteBloc = std::make_shared<NoteBloc>(std::move(deps));
  }
  ~ReconnectFixture() { noteBloc->close(); }

  ReconnectRefreshListener::Holders holders() {
    ReconnectRefreshListener::Holders h;
    h.loadRecentComments = [this] { ++comments; };
    h.refreshBadges = [this] { ++badges; };
    h.noteBloc = [this] { return noteBloc; };
    h.locator = &locator;
    return h;
  }
  void go(ConnectionStatus status) {
    backend->setUnreachable(status == ConnectionStatus::offline);
    (void)service->probe();
    EXPECT_TRUE(spinUntil([&] { return service->status() == status; }));
  }
};

TEST(ReconnectRefreshListener, RefreshesOncePerReturnFromAnOfflinePhaseAndNeverAtAnOnlineStart) {
  using S = ConnectionStatus;
  struct Case {
    const char* name;
    bool onlineAtStart;
    std::vector<S> changes;
    int refreshes;
  };
  const std::vector<Case> cases = {
      {"online at start", true, {}, 0},
      {"online at start, then offline and online", true, {S::offline, S::online}, 1},
      {"offline at start, then online", false, {S::online}, 1},
      {"offline at start, online, probed online again", false, {S::online, S::online}, 1},
      {"two offline phases", true, {S::offline, S::online, S::offline, S::online}, 2},
      {"offline and not back", true, {S::offline}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReconnectFixture f(c.onlineAtStart);
    auto* content = new QLabel("pages");
    ReconnectRefreshListener listener(content, f.holders(), f.service);
    EXPECT_EQ(listener.child(), content);
    EXPECT_EQ(content->parentWidget(), &listener);  // the content is shown unchanged inside
    for (S status : c.changes) f.go(status);
    EXPECT_TRUE(spinUntil([&] { return f.notes->cachedReads.size() == static_cast<std::size_t>(c.refreshes); }, 500));
    EXPECT_EQ(f.comments, c.refreshes);
    EXPECT_EQ(f.badges, c.refreshes);
    ASSERT_EQ(f.notes->cachedReads.size(), static_cast<std::size_t>(c.refreshes));
    for (const auto& filter : f.notes->cachedReads) EXPECT_EQ(filter, NotesFilter{});
  }
}

TEST(ReconnectRefreshListener, MissingHoldersAreOnlyNotedAndTheOtherStepsStillRun) {
  ReconnectFixture f(false);
  CapturedLog log;
  const LogLevel levelBefore = logger().level();
  logger().setLevel(LogLevel::debug);  // the notes are debug lines
  auto holders = f.holders();
  holders.loadRecentComments = {};  // not in the view tree
  holders.refreshBadges = [] { throw std::logic_error("no BadgeCubit above this widget"); };
  ReconnectRefreshListener listener(new QWidget, holders, f.service);
  f.go(ConnectionStatus::online);

  EXPECT_TRUE(spinUntil([&] { return f.notes->cachedReads.size() == 1; }, 500));  // the notes still load
  const auto comments = log.matching("Reconnect-refresh: CommentBloc unavailable: ");
  const auto badges = log.matching("Reconnect-refresh: BadgeCubit unavailable: ");
  ASSERT_EQ(comments.size(), 1u);
  ASSERT_EQ(badges.size(), 1u);
  EXPECT_EQ(badges[0].level, LogLevel::debug);
  EXPECT_NE(badges[0].message.find("no BadgeCubit above this widget"), std::string::npos);
  EXPECT_TRUE(log.matching("NoteBloc unavailable").empty());

  // Without a note holder either, the refresh still ends and notes that too.
  ReconnectRefreshListener bare(new QWidget, ReconnectRefreshListener::Holders{.locator = &f.locator}, f.service);
  log.clear();
  f.go(ConnectionStatus::offline);
  f.go(ConnectionStatus::online);
  EXPECT_EQ(log.matching("Reconnect-refresh: NoteBloc unavailable: ").size(), 1u);
  logger().setLevel(levelBefore);
}

TEST(ReconnectRefreshListener, AsksAPlantOfTheDayHolderWhenOneIsRegistered) {
  ReconnectFixture f(false);
  int made = 0;
  // The holder itself is what the locator hands out; made on first use, so its making shows the ask.
  f.locator.registerLazySingleton<DayPlantCubit>([&made]() -> std::shared_ptr<DayPlantCubit> {
    ++made;
    throw std::runtime_error("the plant of the day is not built in this test");
  });
  ReconnectRefreshListener listener(new QWidget, f.holders(), f.service);
  f.go(ConnectionStatus::online);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(f.badges, 1);  // its failure did not stop the steps after it
}

TEST(ReconnectRefreshListener, AClosedListenerRefreshesNothing) {
  ReconnectFixture f(false);
  auto listener = std::make_unique<ReconnectRefreshListener>(new QWidget, f.holders(), f.service);
  listener.reset();
  f.go(ConnectionStatus::online);
  EXPECT_EQ(f.comments, 0);
}

}  // namespace
}  // namespace grv
