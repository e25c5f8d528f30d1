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
  if (auto* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

}  // namespace grv::detail
