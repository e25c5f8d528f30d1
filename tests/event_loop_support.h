#pragma once
// Running the Qt event loop inside tests that talk to real sockets on 127.0.0.1.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace grv {

// Runs the loop until `condition` holds or `ms` milliseconds have passed; returns the condition.
inline bool spinUntil(const std::function<bool()>& condition, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

}  // namespace grv
