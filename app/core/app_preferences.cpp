#include "app/core/app_preferences.h"

#include "platform/async/background_executor.h"
#include "platform/log/logger.h"

namespace grv {

namespace {
std::shared_ptr<Preferences>& preferencesSlot() {
  static std::shared_ptr<Preferences> prefs;
  return prefs;
}
}  // namespace

std::shared_ptr<Preferences> appPreferences() {
  auto& prefs = preferencesSlot();
  if (!prefs) {
    prefs = std::make_shared<Preferences>(Preferences::defaultPath());
    const auto& report = prefs->openReport();
    if (report.wasReset()) {
      logger().warning("Preferences were unreadable and start empty; the old file is kept at " +
                           (report.backupPath.empty() ? std::string("(not kept)") : report.backupPath),
                       report.error);
    }
  }
  return prefs;
}

void setAppPreferences(std::shared_ptr<Preferences> preferences) { preferencesSlot() = std::move(preferences); }

Task<void> flushAppPreferences() {
  std::shared_ptr<Preferences> prefs = preferencesSlot();
  if (!prefs) co_return;
  BackgroundExecutor executor;
  auto write = [prefs] { return prefs->flush(); };
  auto written = co_await executor.run(std::move(write));
  if (!written) logger().error("Preferences could not be saved at exit", written.error().message);
}

}  // namespace grv
