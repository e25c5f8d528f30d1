#pragma once
// GrovanthelBinding: the application's own hooks on Qt's application object.
//
// - Pointer events (mouse, wheel, touch, tablet) for a registered view are dropped while the
//   view has not been laid out yet (not shown, or without a size): they hit nothing and are
//   not queued. Windows that were never registered are not affected.
// - Quitting: when the application is asked to quit (the last window closed, or a quit
//   request) and every window agrees to close, the before-exit callback runs once, and the quit
//   waits for it at most 2 seconds with the event loop still running. A quit that a window
//   refuses runs nothing. Should the application end without a quit request (exit() called
//   directly), the callback still runs once, just before the loop ends, under the same limit.
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"

class QCoreApplication;
class QEventLoop;
class QWidget;

namespace grv {

class GrovanthelBinding : public QObject {
 public:
  using BeforeExitCallback = std::function<Task<void>()>;
  static constexpr std::chrono::seconds kBeforeExitLimit{2};

  // The process binding, created on the first call (a Qt application object must exist).
  static GrovanthelBinding& ensureInitialized();
  // Tests make their own binding over the application object and a scheduler.
  GrovanthelBinding(QCoreApplication& app, Scheduler& scheduler);
  ~GrovanthelBinding() override;

  // The callback run before an approved quit (the service set-up stores it); empty: none.
  static void setBeforeExitCallback(BeforeExitCallback callback);
  static BeforeExitCallback beforeExitCallback();
  // Runs `callback` and waits for it at most 2 seconds on `scheduler`; never fails.
  static Task<void> runBeforeExit(BeforeExitCallback callback, Scheduler* scheduler);

  // A root widget whose pointer events wait for its first layout.
  void registerView(QWidget* root);
  // False while a registered view is not shown or has no size; true otherwise (also for
  // widgets that are not registered views).
  bool viewIsLaidOut(const QWidget* root) const;

  // The quit request: answers whether the quit may go on now. An approved first request starts
  // the before-exit callback and answers false; the quit is asked for again once it is done.
  bool handleRequestAppExit();
  // True once the before-exit callback has been started.
  bool beforeExitStarted() const { return state_ != ExitState::idle; }
  bool beforeExitDone() const { return state_ == ExitState::done; }

  // What asks for the quit again once the callback is done (default: QCoreApplication::quit).
  void setQuitFunction(std::function<void()> quit) { quit_ = std::move(quit); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class ExitState { idle, running, done };
  // Asks every open window to close; false when one refuses.
  static bool windowsAgreeToClose();
  void startBeforeExit(bool quitAfterwards);
  void finishBeforeExit();
  void runBeforeExitBlocking();
  const QWidget* registeredViewOf(QObject* target) const;

  Scheduler& scheduler_;
  std::vector<QPointer<QWidget>> views_;
  ExitState state_ = ExitState::idle;
  bool quitAfterwards_ = false;
  bool starting_ = false;
  QEventLoop* waitLoop_ = nullptr;
  std::function<void()> quit_;
};

}  // namespace grv
