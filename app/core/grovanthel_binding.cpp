#include "app/core/grovanthel_binding.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

GrovanthelBinding::BeforeExitCallback& callbackSlot() {
  static GrovanthelBinding::BeforeExitCallback callback;
  return callback;
}

bool isPointerEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
      return true;
    default:
      return false;
  }
}

}  // namespace

GrovanthelBinding& GrovanthelBinding::ensureInitialized() {
  static GrovanthelBinding* binding = nullptr;
  if (!binding) {
    auto* app = QCoreApplication::instance();
    if (!app) throw std::logic_error("GrovanthelBinding needs the application object");
    binding = new GrovanthelBinding(*app, scheduler());
    binding->setParent(app);
  }
  return *binding;
}

GrovanthelBinding::GrovanthelBinding(QCoreApplication& app, Scheduler& scheduler)
    : scheduler_(scheduler), quit_([] { QCoreApplication::quit(); }) {
  app.installEventFilter(this);
  connect(&app, &QCoreApplication::aboutToQuit, this, [this] {
    if (state_ == ExitState::idle) runBeforeExitBlocking();
  });
}

GrovanthelBinding::~GrovanthelBinding() {
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void GrovanthelBinding::setBeforeExitCallback(BeforeExitCallback callback) { callbackSlot() = std::move(callback); }

GrovanthelBinding::BeforeExitCallback GrovanthelBinding::beforeExitCallback() { return callbackSlot(); }

Task<void> GrovanthelBinding::runBeforeExit(BeforeExitCallback callback, Scheduler* scheduler) {
  if (!callback) co_return;
  auto done = std::make_shared<Completer<bool>>();
  TimerHandle timer = scheduler->after(kBeforeExitLimit, [done] {
    if (done->complete(false)) logger().info("Before-exit work took longer than 2s; quitting without it");
  });
  spawnFn([callback = std::move(callback), done, timer]() mutable -> Task<void> {
    try {
      co_await callback();
    } catch (...) {
      logger().info("Before-exit work failed: " + describeException(std::current_exception()));
    }
    timer.cancel();
    done->complete(true);
  });
  co_await done->future();
}

void GrovanthelBinding::registerView(QWidget* root) {
  if (!root) return;
  std::erase_if(views_, [](const QPointer<QWidget>& v) { return v.isNull(); });
  for (const auto& v : views_)
    if (v == root) return;
  views_.emplace_back(root);
}

bool GrovanthelBinding::viewIsLaidOut(const QWidget* root) const {
  if (!root) return true;
  for (const auto& v : views_) {
    if (v.data() != root) continue;
    // Showing a widget activates its layouts first, so a visible view with a size is laid out.
    return root->isVisible() && !root->size().isEmpty();
  }
  return true;
}

const QWidget* GrovanthelBinding::registeredViewOf(QObject* target) const {
  auto isView = [this](const QWidget* w) {
    return std::any_of(views_.begin(), views_.end(), [w](const QPointer<QWidget>& v) { return v.data() == w; });
  };
  if (auto* widget = qobject_cast<QWidget*>(target)) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
      if (isView(w)) return w;
    return nullptr;
  }
  if (auto* window = qobject_cast<QWindow*>(target)) {
    for (const auto& v : views_)
      if (v && v->window()->windowHandle() == window) return v.data();
  }
  return nullptr;
}

bool GrovanthelBinding::windowsAgreeToClose() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (!window->handle() || !window->isVisible()) continue;  // already closed
    if (!window->close()) return false;
  }
  return true;
}

bool GrovanthelBinding::handleRequestAppExit() {
  switch (state_) {
    case ExitState::done:
      return true;
    case ExitState::running:
      quitAfterwards_ = true;  // asked again while waiting: quit once the callback is done
      return false;
    case ExitState::idle:
      break;
  }
  if (!windowsAgreeToClose()) return true;  // the standard handling sees the refusal and stays
  startBeforeExit(true);
  return state_ == ExitState::done;  // a callback that finished at once lets the quit go on
}

void GrovanthelBinding::startBeforeExit(bool quitAfterwards) {
  state_ = ExitState::running;
  quitAfterwards_ = quitAfterwards;
  starting_ = true;
  QPointer<GrovanthelBinding> self(this);
  Scheduler* scheduler = &scheduler_;
  spawnFn([self, scheduler]() -> Task<void> {
    co_await runBeforeExit(beforeExitCallback(), scheduler);
    if (!self) co_return;
    self->finishBeforeExit();
  });
  starting_ = false;
}

void GrovanthelBinding::finishBeforeExit() {
  state_ = ExitState::done;
  if (waitLoop_) waitLoop_->quit();
  if (starting_ || !quitAfterwards_) return;  // the request that started it is still being answered
  quitAfterwards_ = false;
  if (quit_) quit_();
}

void GrovanthelBinding::runBeforeExitBlocking() {
  // The loop has ended: keep events flowing in a local loop until the callback is done.
  startBeforeExit(false);
  if (state_ == ExitState::done) return;
  QEventLoop loop;
  waitLoop_ = &loop;
  loop.exec();
  waitLoop_ = nullptr;
}

bool GrovanthelBinding::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
    return !handleRequestAppExit();  // true: the quit waits (the event is held back)
  }
  if (isPointerEvent(event->type()) && !views_.empty()) {
    const QWidget* view = registeredViewOf(watched);
    if (view && !viewIsLaidOut(view)) return true;
  }
  return false;
}

}  // namespace grv
