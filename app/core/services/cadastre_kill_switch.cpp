#include "app/core/services/cadastre_kill_switch.h"

#include <memory>
#include <optional>

#include "app/core/app_preferences.h"
#include "app/core/supabase_client.h"
#include "app/utils/timeout_guard.h"
#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

struct SwitchState {
  std::set<std::string> disabled;
  std::optional<DateTime> lastFetch;
  std::shared_ptr<Completer<bool>> running;
  bool cacheRestored = false;
};

SwitchState& state() {
  static SwitchState s;
  return s;
}

std::string listText(const std::set<std::string>& set) {
  std::string out = "{";
  for (const auto& id : set) out += (out.size() > 1 ? ", " : "") + id;
  return out + "}";
}

void restoreCache() {
  auto& s = state();
  if (s.cacheRestored) return;
  s.cacheRestored = true;
  try {
    auto stored = appPreferences()->getStringList(CadastreKillSwitch::kPreferenceKey);
    if (stored && !stored->empty()) {
      s.disabled = std::set<std::string>(stored->begin(), stored->end());
      logger().debug("Cadastre kill switch: restored " + listText(s.disabled));
    }
  } catch (const std::exception& e) {
    logger().debug(std::string("Cadastre kill switch: cache not read: ") + e.what());
  }
}

void persist(const std::set<std::string>& set) {
  try {
    // A std::set is already in ascending text order.
    auto written = appPreferences()->setStringList(CadastreKillSwitch::kPreferenceKey,
                                                   std::vector<std::string>(set.begin(), set.end()));
    if (!written) logger().debug("Cadastre kill switch: cache not written: " + written.error().message);
  } catch (const std::exception& e) {
    logger().debug(std::string("Cadastre kill switch: cache not written: ") + e.what());
  }
}

Task<Json> readSwitches() {
  co_return co_await supabase().from(CadastreKillSwitch::kTable).select("source_id").eq("disabled", true).execute();
}

}  // namespace

Task<void> CadastreKillSwitch::refresh() {
  auto& s = state();
  if (s.running) {
    auto running = s.running;
    co_await running->future();
    co_return;
  }
  if (s.cacheRestored && s.lastFetch && scheduler().now() - *s.lastFetch < kFreshFor) co_return;
  auto running = std::make_shared<Completer<bool>>();
  s.running = running;
  spawnFn([running]() -> Task<void> {
    co_await doRefresh();  // never fails
    if (state().running == running) state().running.reset();
    running->complete(true);
  });
  co_await running->future();
}

Task<void> CadastreKillSwitch::doRefresh() {
  restoreCache();
  auto& s = state();
  try {
    Json rows = co_await timeoutGuard<Json>(readSwitches(), kReadLimit, "cadastre kill switch");
    std::set<std::string> fresh;
    if (rows.is_array()) {
      for (const Json& row : rows) {
        if (row.is_object() && row.contains("source_id") && row["source_id"].is_string())
          fresh.insert(row["source_id"].get<std::string>());
      }
    }
    s.lastFetch = scheduler().now();
    if (fresh != s.disabled) logger().debug("Cadastre kill switch: disabled sources = " + listText(fresh));
    s.disabled = std::move(fresh);
    persist(s.disabled);
  } catch (...) {
    logger().debug("Cadastre kill switch fetch failed, keeping " + listText(s.disabled) + ": " +
                   describeException(std::current_exception()));
  }
}

bool CadastreKillSwitch::isDisabled(const std::string& sourceId) { return state().disabled.contains(sourceId); }

std::set<std::string> CadastreKillSwitch::disabledSources() { return state().disabled; }

void CadastreKillSwitch::resetForTesting() { state() = SwitchState{}; }

}  // namespace grv
