// A new user's first steps through the program's real wiring, as the installed program runs them:
// its own embedded backend in the data folder, virtual time, the root view's state holders. The
// start-up starts process-wide services once, so each run of the program is a child process of
// its own that reports what it saw in one line; a restart is a second child over the same data
// folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/notes/note_bloc.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/2_application/core/app_scope.h"
#include "app/core/supabase_client.h"
#include "app/services/connectivity_service.h"
#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/ui/semantics.h"
#include "started_program_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using shelltest::StartedProgram;

// Turns the loop while virtual time moves in small steps (the garden list's quiet time and the
// waits of the state holders run on the scheduler), until `done` holds or 20 s passed.
bool advanceUntil(StartedProgram& program, const std::function<bool()>& done) {
  // Bounded by virtual time (two minutes: the outbox's retry waits fit), so a loaded machine that
  // turns the loop slowly still gets there; the wall-clock bound only ends a hang.
  QElapsedTimer clock;
  clock.start();
  for (int step = 0; step < 4800 && !done() && clock.elapsed() < 120000; ++step) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    program.time.advance(25ms);
    if (!done()) QThread::msleep(1);
  }
  return done();
}

const Garden* gardenNamed(const std::string& name) {
  const auto* list = std::get_if<GardenListLoaded>(&AppScope::current()->gardenBloc()->state());
  if (!list) return nullptr;
  for (const auto& garden : list->gardens)
    if (garden.name == name) return &garden;
  return nullptr;
}

const Note* noteTitled(const std::string& title) {
  for (const auto& note : notesOf(AppScope::current()->noteBloc()->state()))
    if (note.title == title) return &note;
  return nullptr;
}

bool isServerNoteId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr char kGarden[] = "Kitchen garden";
constexpr char kNote[] = "First sowing";

// The first run: the start page, the sign-in page's guest button, a garden made online, then,
// with the backend out of reach, a plant in it and a note on that plant.
[[noreturn]] void firstRun(const QString& folder) {
  StartedProgram program(folder, /*presetClient*/ false);
  program.start();
  program.waitFor([&] { return program.onPage("SignInRoute"); });
  std::string text = "start: " + program.routes.take();

  auto* guest = qobject_cast<QAbstractButton*>(ui::findBySemanticsId(appRouter().currentPage(), "signin.guest"));
  if (!guest) StartedProgram::report(text + "; no guest button");
  guest->click();
  program.waitFor([&] { return program.onPage("HomeRoute"); });
  text += "; guest: " + program.routes.take();

  auto gardens = AppScope::current()->gardenBloc();
  auto notes = AppScope::current()->noteBloc();
  Garden made;
  made.name = kGarden;
  gardens->add(CreateGardenEvent{made});
  advanceUntil(program, [] { return gardenNamed(kGarden) && gardenNamed(kGarden)->id; });
  if (!gardenNamed(kGarden)) StartedProgram::report(text + "; garden not shown");
  const std::int64_t gardenId = *gardenNamed(kGarden)->id;

  // A catalogue plant, as the plant search would offer it (the guest's catalogue sync fills it).
  std::optional<Plant> plant;
  advanceUntil(program, [&] {
    std::function<void(Completion<Result<std::vector<Plant>, DBFailure>>)> all = [](auto done) {
      sl().get<PlantRepository>()->getAll(std::move(done));
    };
    const auto plants = shelltest::drive(program.time, awaitCallback<Result<std::vector<Plant>, DBFailure>>(all));
    if (plants && !plants->empty()) plant = plants->front();
    return plant.has_value();
  });
  if (!plant) StartedProgram::report(text + "; no catalogue plant");

  std::dynamic_pointer_cast<EmbeddedBackend>(supabaseClient())->setUnreachable(true);
  const bool answered = shelltest::drive(program.time, sl().get<ConnectivityService>()->probe());
  text += std::string("; offline ") + (answered ? "no" : "yes");

  GardenPlant planted;
  planted.gardenId = gardenId;
  planted.plant = *plant;
  planted.addedOn = program.time.now();
  gardens->add(AddGardenPlantEvent{planted});
  advanceUntil(program, [] { return gardenNamed(kGarden) && gardenNamed(kGarden)->gardenPlants.size() == 1; });
  const Garden* shown = gardenNamed(kGarden);
  if (!shown || shown->gardenPlants.size() != 1) StartedProgram::report(text + "; plant not shown");
  const std::int64_t plantId = shown->gardenPlants[0].id.value_or(0);
  text += std::string("; plant id ") + (plantId < 0 ? "temporary" : std::to_string(plantId));

  Note note;
  note.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();  // made on the device, as the editor does
  note.title = kNote;
  note.note = "Sown in the warm corner.";
  note.userId = supabase().auth().currentUser()->id;
  note.createdAt = program.time.now();
  note.gardenId = std::to_string(gardenId);
  note.gardenPlantId = std::to_string(plantId);
  notes->add(AddNoteRequested{note});
  advanceUntil(program, [] { return noteTitled(kNote) != nullptr; });
  const Note* written = noteTitled(kNote);
  if (!written) StartedProgram::report(text + "; note not shown");
  text += "; note id " + (written->id == note.id ? std::string("temporary") : written->id);

  // Both wait in the outbox (written before the states above showed them).
  const auto queued = shelltest::drive(program.time, sl().get<OutboxRepository>()->getAll());
  text += "; queued " + (queued ? std::to_string(queued->size()) : std::string("unreadable"));
  StartedProgram::report(text);
}

// The restart, with the backend reachable again: the kept guest session opens the home page, the
// outbox sends both writes, and the plant and the note show the backend's ids, the note still on
// that plant.
[[noreturn]] void restartOnline(const QString& folder) {
  StartedProgram program(folder, /*presetClient*/ false);
  program.start();
  program.waitFor([&] { return program.onPage("HomeRoute") || program.onPage("SignInRoute"); });
  std::string text = "restart: " + program.routes.take();

  advanceUntil(program, [&] {
    const auto queued = shelltest::drive(program.time, sl().get<OutboxRepository>()->getAll());
    return queued && queued->empty();
  });
  advanceUntil(program, [] {
    const Garden* garden = gardenNamed(kGarden);
    return garden && garden->gardenPlants.size() == 1 && garden->gardenPlants[0].id.value_or(0) > 0;
  });
  const Garden* garden = gardenNamed(kGarden);
  if (!garden || garden->gardenPlants.size() != 1) StartedProgram::report(text + "; plant not shown");
  const std::int64_t plantId = garden->gardenPlants[0].id.value_or(0);
  text += std::string("; plant id ") + (plantId > 0 ? "server" : "temporary");

  AppScope::current()->noteBloc()->add(LoadNotes{});
  advanceUntil(program, [] {
    const Note* note = noteTitled(kNote);
    return note && isServerNoteId(note->id);
  });
  const Note* note = noteTitled(kNote);
  if (!note) StartedProgram::report(text + "; note not shown");
  text += std::string("; note id ") + (isServerNoteId(note->id) ? "server" : "temporary");
  text += std::string("; note on the plant ") + (note->gardenPlantId == std::to_string(plantId) ? "yes" : "no");
  StartedProgram::report(text);
}

TEST(FirstUseDeathTest, AGuestsGardenPlantAndNoteMadeOfflineGetServerIdsAfterARestartOnline) {
  // The data folder is the parent's: each child (which runs this test body again) finds its name here.
  if (qEnvironmentVariableIsEmpty("GROVANTHEL_TEST_FIRST_USE")) {
    QTemporaryDir made;
    made.setAutoRemove(false);
    qputenv("GROVANTHEL_TEST_FIRST_USE", made.path().toUtf8());
  }
  const QString folder = qEnvironmentVariable("GROVANTHEL_TEST_FIRST_USE");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(firstRun(folder), ::testing::ExitedWithCode(0),
              "start: push:SplashRoute replace:SignInRoute; guest: replace:HomeRoute; offline yes; "
              "plant id temporary; note id temporary; queued 2");
  EXPECT_EXIT(restartOnline(folder), ::testing::ExitedWithCode(0),
              "restart: push:SplashRoute replace:HomeRoute; plant id server; note id server; note on the plant yes");
  QDir(folder).removeRecursively();
}

// A garden plant link that comes while the program runs opens that plant's page.
[[noreturn]] void takeAPlantLinkWhileRunning() {
  StartedProgram program;
  program.start();
  program.waitFor([&] { return program.onPage("SignInRoute"); });
  (void)program.routes.take();
  program.plugin.deliver("grovanthel://gp/17");
  program.waitFor([&] { return program.onPage("GardenPlantDetailRoute"); });
  StartedProgram::report("routes: " + program.routes.take());
}

TEST(FirstUseDeathTest, AGardenPlantLinkWhileRunningOpensItsPage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(takeAPlantLinkWhileRunning(), ::testing::ExitedWithCode(0), "routes: push:GardenPlantDetailRoute");
}

}  // namespace
}  // namespace grv
