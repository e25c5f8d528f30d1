// The report and review state and the blocks, as the app registers them: the view tree's scope
// holds its own report and review holders, and the report flow files through the scope's holder.
// Runs in a child process: the app's holders keep work on the loop past the case.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

#include "app/1_presentation/core/user_feedback/report_flow.h"
#include "app/2_application/report/report_bloc.h"
#include "app/2_application/review/review_bloc.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/datasources/user_block_supabase_data_source.h"
#include "app/2_application/core/app_scope.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "shell_services_support.h"

namespace grv {
namespace {

[[noreturn]] void reportThroughTheAppsWiring() {
  shelltest::RegisteredApp app([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); });
  const std::string ben = shelltest::drive(app.time, app.backend->auth().signUp("ben@example.org", "secret-1")).user->id;
  const std::string ann = shelltest::drive(app.time, app.backend->auth().signUp("ann@example.org", "secret-1")).user->id;
  std::string line;
  line += app.locator.get<ReportBloc>() != app.locator.get<ReportBloc>() ? "report holders: new each; " : "report holders: shared; ";
  line += app.locator.get<ReviewBloc>() != app.locator.get<ReviewBloc>() ? "review holders: new each; " : "review holders: shared; ";

  auto scope = std::make_unique<AppScope>(app.locator, app.time);
  line += std::string("scope: ") + (scope->reportBloc() ? "report " : "") + (scope->reviewBloc() ? "review " : "") +
          (scope->userBlockRepository() ? "blocks" : "") + "; ";

  auto* page = new QWidget;
  ui::OverlayHost host(page, app.time);
  host.resize(800, 600);
  host.show();
  bool done = false;
  ReportTarget target{ann, "comment", "12", ben};
  spawnFn([&]() -> Task<void> {
    co_await runReportFlow(page, target);
    done = true;
  });
  for (int i = 0; i < 50 && !host.topModal(); ++i) shelltest::settle(app.time);
  if (host.topModal()) {
    qobject_cast<QPlainTextEdit*>(ui::findBySemanticsId(host.topModal(), "report.dialog.reason"))->setPlainText("spam");
    qobject_cast<QPushButton*>(ui::findBySemanticsId(host.topModal(), "report.dialog.submit"))->click();
  }
  for (int i = 0; i < 200 && !std::holds_alternative<ReportSuccess>(scope->reportBloc()->state()); ++i)
    shelltest::settle(app.time);
  line += std::string("report: ") + (done && std::holds_alternative<ReportSuccess>(scope->reportBloc()->state()) ? "filed" : "not filed");
  auto holder = scope->reportBloc();
  scope.reset();
  line += holder->isClosed() ? "; closed with the scope" : "; left open";
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(CommunityFeedbackWiringDeathTest, TheScopeHoldsItsOwnHoldersAndTheReportFlowFilesThroughThem) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(reportThroughTheAppsWiring(), ::testing::ExitedWithCode(0),
              "report holders: new each; review holders: new each; scope: report review blocks; report: filed; "
              "closed with the scope");
}

}  // namespace
}  // namespace grv
