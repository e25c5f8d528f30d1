#pragma once
// GlobalCrashScreen: what the whole window shows instead of the application while the error
// handler's crash value is set (too many fatal errors in a short time). It tells the user that
// their data is safe, offers a restart and copies a short diagnostics text for the support team.
//
// The restart clears the error handler's crash state first (GlobalErrorHandler::reset, whose
// listeners may remove this screen at once) and then runs the restart callback, which rebuilds
// the application's view tree. Whoever shows the screen removes it with deleteLater(), never with
// delete, since the restart runs inside the button's click.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/services/global_error_handler.h"
#include "platform/async/scheduler.h"

namespace grv {

namespace ui {
class OverlayHost;
}

class GlobalCrashScreen : public QWidget {
 public:
  // `handler`: the error handler to reset (none: the service locator's, when registered).
  // `scheduler` times the screen's own messages.
  GlobalCrashScreen(CrashInfo crash, std::function<void()> restart, std::shared_ptr<GlobalErrorHandler> handler = nullptr,
                    Scheduler& scheduler = grv::scheduler(), QWidget* parent = nullptr);

  const CrashInfo& crash() const { return crash_; }

  // The diagnostics for the support team, one entry per line: the title, the trip time (local,
  // ISO-8601 without zone), the fatal count, "Graphics: WebGL context lost" only when the
  // graphics context was lost, an empty line and the request to pass it on.
  static std::vector<std::string> diagnosticsLines(const CrashInfo& crash);
  // The lines joined with single line breaks.
  static std::string diagnosticsText(const CrashInfo& crash);

  // The screen's own message host (the confirmation of the copy appears there).
  ui::OverlayHost* overlayHost() const { return host_; }

 private:
  void restartApp();
  void copyDiagnostics();

  CrashInfo crash_;
  std::function<void()> restart_;
  std::shared_ptr<GlobalErrorHandler> handler_;
  ui::OverlayHost* host_ = nullptr;
};

}  // namespace grv
