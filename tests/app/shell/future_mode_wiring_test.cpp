// The future mode in the running program: the confirmation wraps the pages of the root view and
// asks when the view tree's garden holder refuses a simulated garden; the toolbar follows the view
// tree's future mode and its vision entry opens the garden vision page through the app's router.
// A child process, as the start-up runs once per process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <string>

#include "app/1_presentation/garden/widgets/future_mode_controls.h"
#include "app/1_presentation/routes/router_provider.h"
#include "app/2_application/core/app_scope.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/3_domain/entities/future_mode_provider.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "started_program_support.h"

namespace grv {
namespace {

using shelltest::StartedProgram;

[[noreturn]] void futureModeThroughTheRunningProgram() {
  StartedProgram program;
  program.start();
  program.waitFor([&] { return program.onPage("SignInRoute"); });
  (void)program.backend->auth().getOAuthSignInUrl("google", "io.grovanthel://auth-callback");
  program.plugin.deliver("io.grovanthel://auth-callback?code=" + program.backend->completeProviderSignIn("ann@example.org"));
  program.waitFor([&] { return program.onPage("HomeRoute"); });
  std::string text;
  QWidget* confirmer = program.root->findChild<QWidget*>("root.futureOverwrite");
  text += std::string("confirmer: ") +
          (confirmer && confirmer->findChild<QWidget*>("root.overlay") ? "wraps the pages" : "missing");

  AppScope* scope = AppScope::current();
  QWidget* page = appRouter().currentPage();
  QWidget* toolbar = createFutureModeToolbar(page);
  scope->futureModeProvider()->toggleFutureMode(true);
  program.waitFor([&] { return toolbar->findChild<QWidget*>("future_toolbar")->isVisibleTo(toolbar); }, 2000);
  text += std::string("; toolbar: ") + (toolbar->findChild<QWidget*>("future_toolbar")->isVisibleTo(toolbar) ? "shown" : "hidden");
  qobject_cast<QAbstractButton*>(ui::findBySemanticsId(toolbar, "future_toolbar.vision"))->click();
  program.waitFor([&] { return program.onPage("GardenVisionRoute"); }, 5000);
  text += "; vision: " + program.page() + " " + appRouter().currentPage()->objectName().toStdString();
  if (auto* back = qobject_cast<QAbstractButton*>(ui::findBySemanticsId(appRouter().currentPage(), "garden.vision.back")))
    back->click();
  program.waitFor([&] { return program.onPage("HomeRoute"); }, 5000);
  text += "; back: " + program.page();

  Garden simulated;
  simulated.id = 7;
  simulated.name = "Plot (Vision 10 Jahre)";
  simulated.isSimulated = true;
  scope->gardenBloc()->add(EditGardenEvent{simulated});
  auto* overlay = program.root->findChild<ui::OverlayHost*>("root.overlay");
  program.waitFor([&] { return overlay && overlay->topModal(); }, 5000);
  text += std::string("; question: ") + (overlay && overlay->topModal() ? ui::semanticsIdOf(overlay->topModal()).toStdString() : "none");
  StartedProgram::report(text);
}

TEST(FutureModeWiringDeathTest, TheRootViewAsksBeforeAFutureSaveAndTheToolbarOpensTheVision) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(futureModeThroughTheRunningProgram(), ::testing::ExitedWithCode(0),
              "confirmer: wraps the pages; toolbar: shown; vision: GardenVisionRoute garden.vision; back: HomeRoute; "
              "question: future.overwrite");
}

}  // namespace
}  // namespace grv
