#include "app/utils/prefs_recovery.h"

#include "app/core/app_preferences.h"
#include "platform/log/logger.h"
#include "platform/prefs/preferences.h"

namespace grv {

namespace {

// Logs the removal of a reset store's file; false when the file could not be moved aside.
bool logPrefsRemoval(const Preferences& store, const PrefsOpenReport& report) {
  if (!report.backupPath.empty()) {
    logger().info("[PREFS] removed corrupt prefs file: " + store.path());
    return true;
  }
  logger().error("[PREFS] could not remove corrupt prefs file", report.backupError, currentStackTrace());
  return false;
}

}  // namespace

Task<void> ensureHealthyPrefs(std::shared_ptr<Preferences> store) {
  if (!store) store = appPreferences();
  const PrefsOpenReport report = store->openReport();
  if (!report.wasReset()) co_return;
  if (report.formatError) {
    logger().warning("[PREFS] corrupt prefs store detected, resetting", report.error);
  } else {
    logger().log(LogLevel::warning, "[PREFS] reading prefs failed, resetting", report.error, currentStackTrace());
  }
  if (logPrefsRemoval(*store, report)) co_return;
  // The unreadable file is still there: open the store once more.
  const PrefsOpenReport again = store->reload();
  if (!again.wasReset()) co_return;
  if (!again.backupPath.empty()) {
    logger().info("[PREFS] removed corrupt prefs file: " + store->path());
    co_return;
  }
  logger().error("[PREFS] prefs still unreadable after reset", again.error, currentStackTrace());
}

}  // namespace grv
