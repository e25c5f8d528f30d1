// Data safety of the notes' state on the embedded backend: a note added offline shows at once,
// survives a restart of the app and takes the backend's id after the outbox replay.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/2_application/notes/note_bloc.h"
#include "app/2_application/notes/notes_state_support.h"
#include "app/4_infrastructure/repositories/notes_support.h"
#include "app/services/notification_service.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using notestest::Journal;

struct JournalBloc {
  std::shared_ptr<NoteBloc> bloc;
  std::vector<NoteState> states;
  Subscription sub;

  explicit JournalBloc(Journal& j) {
    NoteBloc::Dependencies deps;
    deps.notes = j.repo;
    deps.notifications = std::make_shared<NotificationService>(std::make_shared<notestate::RecordingCenter>(), j.time);
    deps.photoUploads = std::make_shared<NotePhotoUploadService>(j.backend);
    deps.backend = j.backend;
    deps.localPhotos = j.localPhotos;
    bloc = std::make_shared<NoteBloc>(std::move(deps));
    sub = bloc->stream().listen([this](const NoteState& s) { states.push_back(s); });
  }
  ~JournalBloc() { bloc->close(); }

  // The notes of the last list loaded, once the holder has published one with `title`.
  std::vector<Note> waitForListWith(Journal& j, const std::string& title) {
    for (int step = 0; step < 200'000; ++step) {
      if (!states.empty()) {
        if (const auto* loaded = std::get_if<NotesLoadSuccess>(&states.back())) {
          for (const auto& n : loaded->notes)
            if (n.title == title) return loaded->notes;
        }
      }
      QCoreApplication::processEvents();
      j.time.advance(1ms);
    }
    ADD_FAILURE() << "no list with " << title;
    return {};
  }
};

bool isWholeNumber(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TEST(NoteBlocOnTheEmbeddedBackend, ANoteAddedOfflineShowsAtOnceSurvivesARestartAndGetsItsServerIdAfterTheReplay) {
  Journal j({.fileDatabase = true});
  j.goOffline();
  const std::string tempId = "5f0c1a2e-0000-4000-8000-0000000000b1";
  {
    JournalBloc notes(j);
    AddNoteRequested add;
    add.note = Journal::note(tempId, j.alice, "Seeds sown");
    notes.bloc->add(add);
    const auto shown = notes.waitForListWith(j, "Seeds sown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, tempId) << "shown at once, under its temporary id";
    EXPECT_TRUE(std::any_of(notes.states.begin(), notes.states.end(),
                            [](const NoteState& s) { return std::holds_alternative<NoteOperationSuccess>(s); }));
  }
  EXPECT_EQ(j.queuedTypes(), (std::vector<std::string>{"addNote"}));

  j.openDatabase();  // the app closed and started again, still offline
  {
    JournalBloc notes(j);
    notes.bloc->add(LoadNotes{});
    const auto shown = notes.waitForListWith(j, "Seeds sown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, tempId);
  }

  j.goOnline();
  EXPECT_TRUE(j.backendRows("notes").empty()) << "nothing reached the backend before the replay";
  j.run(j.replayer->processQueue());
  EXPECT_TRUE(j.queued().empty());
  const Json rows = j.backendRows("notes");
  ASSERT_EQ(rows.size(), 1u);
  const std::string serverId = std::to_string(rows[0]["id"].get<std::int64_t>());
  {
    JournalBloc notes(j);
    notes.bloc->add(LoadNotes{});
    const auto shown = notes.waitForListWith(j, "Seeds sown");
    ASSERT_EQ(shown.size(), 1u) << "one note: the temporary row is replaced";
    EXPECT_EQ(shown[0].id, serverId);
    EXPECT_TRUE(isWholeNumber(shown[0].id));
  }
}

}  // namespace
}  // namespace grv
