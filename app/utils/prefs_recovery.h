#pragma once
// The start-up's health check of the preferences store. Opening the store already keeps an
// unreadable or corrupt file as "<file>.corrupt-bak" and starts empty (see Preferences); this
// check says so in the log, and tries once more when the file could not be moved aside.
#include <memory>

#include "platform/async/task.h"

namespace grv {

class Preferences;

// Opens `store` (the app's store when null) and logs what its opening found: a corrupt store
// ("[PREFS] corrupt prefs store detected ..., resetting") or a failed read (with the stack), the
// file that was removed, or, at error level, a file that could not be removed and a store that
// stays unreadable after a second try. Never fails.
Task<void> ensureHealthyPrefs(std::shared_ptr<Preferences> store = nullptr);

}  // namespace grv
