// The garden creation wizard in the running program: opened on the home page of a guest, it finds
// the view tree's garden state holder and connection state by itself, stores the garden through
// the real garden store, owns the gate meanwhile, and leads into the new garden's page. Runs in a
// child process: the start-up starts process-wide services once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>

#include "app/1_presentation/garden/garden_creation_v2/garden_creation_v2_page.h"
#include "app/1_presentation/garden/garden_creation_v2/garden_creation_v2_sheet.h"
#include "app/1_presentation/garden/garden_creation_v2/wizard_owns_gate.h"
#include "app/2_application/core/app_scope.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/services/connectivity_service.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"
#include "started_program_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using shelltest::StartedProgram;

bool wizardAdvanceUntil(StartedProgram& program, const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  for (int step = 0; step < 4800 && !done() && clock.elapsed() < 120000; ++step) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    program.time.advance(25ms);
    if (!done()) QThread::msleep(1);
  }
  return done();
}

QAbstractButton* wizardButtonIn(QWidget* root, const char* id) {
  if (auto* button = qobject_cast<QAbstractButton*>(ui::findBySemanticsId(root, id))) return button;
  return root->findChild<QAbstractButton*>(id);
}

[[noreturn]] void createAGardenThroughTheWizard() {
  StartedProgram program;
  program.start();
  program.waitFor([&] { return program.onPage("SignInRoute"); });
  auto* guest = wizardButtonIn(appRouter().currentPage(), "signin.guest");
  if (!guest) StartedProgram::report("no guest button");
  guest->click();
  program.waitFor([&] { return program.onPage("HomeRoute"); });
  (void)shelltest::drive(program.time, sl().get<ConnectivityService>()->probe());

  bool closed = false;
  QWidget* home = appRouter().currentPage();
  spawnFn([home, &closed]() -> Task<void> {
    co_await GardenCreationV2Page::open(home);
    closed = true;
  });
  program.waitFor([&] { return program.root->findChild<QWidget*>("garden.create.sheet") != nullptr; });
  auto* sheet = dynamic_cast<GardenCreationV2Sheet*>(program.root->findChild<QWidget*>("garden.create.sheet"));
  if (!sheet) StartedProgram::report("wizard not shown");
  std::string text = "wizard: shown";

  wizardButtonIn(program.root, "garden.create.skip")->click();
  program.waitFor([&] { return wizardButtonIn(program.root, "garden.create.skipDialog.create") != nullptr; });
  wizardButtonIn(program.root, "garden.create.skipDialog.create")->click();
  program.waitFor([&] { return sheet->creating(); });
  text += std::string("; gate owned: ") + (wizardOwnsGate ? "yes" : "no");
  wizardAdvanceUntil(program, [&] { return sheet->createdGarden().has_value(); });
  if (!sheet->createdGarden() || !sheet->createdGarden()->id) StartedProgram::report(text + "; not created");
  text += "; stored as " + sheet->createdGarden()->name + (sheet->createdGarden()->name == tr("tMYGARDEN") ? " (default name)" : "");
  auto* enter = wizardButtonIn(program.root, "garden.gate.enter");
  if (!enter || !enter->isEnabled()) StartedProgram::report(text + "; no enter button");
  enter->click();
  program.waitFor([&] { return program.onPage("GardenDetailRoute") && closed; });
  text += "; entered: " + program.page() + "; gate owned: " + (wizardOwnsGate ? "yes" : "no") +
          "; wizard closed: " + (closed ? "yes" : "no");
  StartedProgram::report(text);
}

TEST(GardenWizardWiringDeathTest, AGuestCreatesAGardenThroughTheWizardAndWalksIn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(createAGardenThroughTheWizard(), ::testing::ExitedWithCode(0),
              "wizard: shown; gate owned: yes; stored as .* \\(default name\\); entered: GardenDetailRoute; gate owned: no; "
              "wizard closed: yes");
}

}  // namespace
}  // namespace grv
