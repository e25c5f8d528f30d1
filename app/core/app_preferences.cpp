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
  // An unreadable file was kept aside and the store starts empty: the start-up's health check
  // (ensureHealthyPrefs) reads the open report and logs it.
  if (!prefs) prefs = std::make_shared<Preferences>(Preferences::defaultPath());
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
