#include "platform/async/background_executor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <stdexcept>

namespace grv::detail {

void requireLoop() {
  if (!QCoreApplication::instance()) throw std::logic_error("BackgroundExecutor needs an application object");
}

void postToLoop(std::function<void()> fn) {
  // The application object outlives the loop; if it is gone, the awaiting coroutine is too late.
  auto* app = QCoreApplication::instance();
  if (!app) return;
  // The call runs, and what it holds is released, on the loop: the posted event may keep copies
  // of the functor on the calling thread, so they share one holder that the loop empties.
  auto holder = std::make_shared<std::function<void()>>(std::move(fn));
  QMetaObject::invokeMethod(
      app,
      [holder] {
        auto call = std::move(*holder);
        *holder = nullptr;
        if (call) call();
      },
      Qt::QueuedConnection);
}

}  // namespace grv::detail
