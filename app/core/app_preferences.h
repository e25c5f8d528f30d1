#pragma once
// The application's preferences store, shared by the shell services. Opened on first use at
// Preferences::defaultPath(); tests put their own store in place first.
#include <memory>

#include "platform/async/task.h"
#include "platform/prefs/preferences.h"

namespace grv {

std::shared_ptr<Preferences> appPreferences();
// Replaces the store (nullptr: open the default one again on next use).
void setAppPreferences(std::shared_ptr<Preferences> preferences);
// Writes the store's pending changes on the background executor (the before-exit step); opens
// no store. A failure is logged.
Task<void> flushAppPreferences();

}  // namespace grv
