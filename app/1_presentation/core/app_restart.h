#pragma once
// The restart of the application's view tree, for pages that offer one (the crash screen, the
// error fallback view): the root view registers how it restarts; before that a request does
// nothing.
#include <functional>

namespace grv {

// Asks the root view now shown to restart (nothing happens before it exists).
void requestAppRestart();
// The root view's restart (empty: none).
void setAppRestartHandler(std::function<void()> handler);

}  // namespace grv
