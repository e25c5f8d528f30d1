#include "app/services/loading_watchdog.h"

#include <QGuiApplication>

#include "app/core/app_preferences.h"
#include "app/core/current_screen.h"
#include "app/utils/analytics_helper.h"
#include "platform/prefs/preferences.h"

namespace grv {

namespace {

bool isLoadingState(const std::string& typeName) { return typeName.find("Loading") != std::string::npos; }

std::optional<bool> qtForeground() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return std::nullopt;
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void trackWithProcessHelper(const std::string& event, std::optional<std::string> screen, Json metadata,
                            std::optional<std::int64_t> seconds) {
  if (auto helper = AnalyticsHelper::instance()) helper->track(event, std::move(metadata), std::move(screen), seconds);
}

}  // namespace

std::string shortTypeName(const std::string& typeName) {
  const auto angle = typeName.find('<');
  const std::string head = typeName.substr(0, angle);
  const auto colons = head.rfind("::");
  if (colons == std::string::npos) return typeName;
  return typeName.substr(colons + 2);
}

LoadingWatchdog::LoadingWatchdog() : LoadingWatchdog(Options{}) {}

LoadingWatchdog::LoadingWatchdog(Options options) : options_(withDefaults(std::move(options))) {}

LoadingWatchdog::~LoadingWatchdog() {
  for (auto& [id, load] : pending_) load.timer.cancel();
}

LoadingWatchdog::Options LoadingWatchdog::withDefaults(Options o) {
  if (!o.scheduler) o.scheduler = &scheduler();
  if (!o.log) o.log = &logger();
  if (!o.tracker) o.tracker = trackWithProcessHelper;
  if (!o.foreground) o.foreground = qtForeground;
  if (!o.screenName) o.screenName = [] { return currentScreenName(); };
  if (!o.prefs) o.prefs = appPreferences().get();  // the store the app uses (it lives for the process)
  return o;
}

Json LoadingWatchdog::PendingLoad::toMetadata() const {
  Json m = Json::object();
  m["bloc"] = holderName;
  m["state"] = stateName;
  if (triggerEvent) m["trigger_event"] = *triggerEvent;
  if (screen) m["screen"] = *screen;
  return m;
}

std::int64_t LoadingWatchdog::secondsSince(const DateTime& start) const {
  return std::chrono::duration_cast<std::chrono::seconds>(options_.scheduler->now() - start).count();
}

void LoadingWatchdog::onEvent(const StateHolderBase& holder, const ValueRef& event) {
  lastEvent_[holder.id()] = shortTypeName(event.activeTypeName());
}

void LoadingWatchdog::onChange(const StateHolderBase& holder, const ValueRef& /*current*/, const ValueRef& next) {
  const std::string holderName = shortTypeName(holder.typeName());
  if (options_.ignored.contains(holderName)) return;
  const std::string stateName = shortTypeName(next.activeTypeName());
  if (isLoadingState(stateName)) {
    if (!pending_.contains(holder.id())) arm(holder, stateName);
  } else {
    disarm(holder.id(), "state_emitted");
  }
}

void LoadingWatchdog::onClose(const StateHolderBase& holder) {
  disarm(holder.id(), "bloc_closed");
  lastEvent_.erase(holder.id());
}

void LoadingWatchdog::arm(const StateHolderBase& holder, const std::string& stateName) {
  PendingLoad load;
  load.holderName = shortTypeName(holder.typeName());
  load.stateName = stateName;
  if (auto it = lastEvent_.find(holder.id()); it != lastEvent_.end()) load.triggerEvent = it->second;
  try {
    load.screen = options_.screenName();
  } catch (...) {
  }
  load.startedAt = options_.scheduler->now();
  auto threshold = options_.thresholds.find(load.holderName);
  load.threshold = threshold != options_.thresholds.end() ? threshold->second : kDefaultThreshold;
  const Duration d = load.threshold;
  pending_[holder.id()] = std::move(load);
  startTimer(holder.id(), d);
}

void LoadingWatchdog::startTimer(std::uint64_t holderId, Duration threshold) {
  std::weak_ptr<int> alive = alive_;
  pending_[holderId].timer = options_.scheduler->after(threshold, [this, alive, holderId] {
    if (!alive.expired()) onThresholdReached(holderId);
  });
}

void LoadingWatchdog::onThresholdReached(std::uint64_t holderId) {
  auto it = pending_.find(holderId);
  if (it == pending_.end()) return;
  PendingLoad& load = it->second;
  std::optional<bool> foreground;
  try {
    foreground = options_.foreground();
  } catch (...) {
  }
  if (foreground.has_value() && !*foreground) {
    startTimer(holderId, load.threshold);
    return;
  }
  load.reported = true;
  const auto seconds = secondsSince(load.startedAt);
  options_.log->debug("⏳ LoadingWatchdog: " + load.holderName + " stuck in " + load.stateName + " for " +
                      std::to_string(seconds) + "s (trigger: " + load.triggerEvent.value_or("n/a") +
                      ", screen: " + load.screen.value_or("n/a") + ")");
  options_.tracker("ui_stuck_loading", load.screen, load.toMetadata(), seconds);
  writeMarker(load);
}

void LoadingWatchdog::disarm(std::uint64_t holderId, const std::string& resolution) {
  auto it = pending_.find(holderId);
  if (it == pending_.end()) return;
  PendingLoad load = std::move(it->second);
  pending_.erase(it);
  load.timer.cancel();
  if (!load.reported) return;
  const auto seconds = secondsSince(load.startedAt);
  options_.log->debug("✅ LoadingWatchdog: " + load.holderName + " left " + load.stateName + " after " +
                      std::to_string(seconds) + "s (" + resolution + ")");
  Json metadata = load.toMetadata();
  metadata["resolution"] = resolution;
  options_.tracker("ui_stuck_resolved", load.screen, std::move(metadata), seconds);
  clearMarker();
}

void LoadingWatchdog::writeMarker(const PendingLoad& load) {
  if (!options_.prefs) return;
  try {
    Json marker = load.toMetadata();
    // Local time without a zone designator.
    std::string started = load.startedAt.toLocal().toIso8601String();
    if (!started.empty() && started.back() == 'Z') started.pop_back();
    marker["started_at"] = started;
    auto stored = options_.prefs->setString(kMarkerKey, marker.dump());
    if (!stored) options_.log->debug("LoadingWatchdog: marker write failed: " + stored.error().message);
  } catch (const std::exception& e) {
    options_.log->debug(std::string("LoadingWatchdog: marker write failed: ") + e.what());
  }
}

void LoadingWatchdog::clearMarker() {
  if (!options_.prefs) return;
  try {
    auto removed = options_.prefs->remove(kMarkerKey);
    if (!removed) options_.log->debug("LoadingWatchdog: marker clear failed: " + removed.error().message);
  } catch (const std::exception& e) {
    options_.log->debug(std::string("LoadingWatchdog: marker clear failed: ") + e.what());
  }
}

Task<void> LoadingWatchdog::reportAbandonedFromLastSession() { return reportAbandonedFromLastSession(Options{}); }

Task<void> LoadingWatchdog::reportAbandonedFromLastSession(Options options) {
  const Options o = withDefaults(std::move(options));
  if (!o.prefs) co_return;
  try {
    auto text = o.prefs->getString(kMarkerKey);
    if (!text) co_return;
    // Removed first, so that a broken marker is not read again.
    (void)o.prefs->remove(kMarkerKey);
    auto parsed = parseJsonText(*text);
    if (!parsed) throw std::runtime_error("the marker is " + parsed.error());
    Json marker = std::move(*parsed);
    if (!marker.is_object()) throw std::runtime_error("the marker is not a JSON object");
    std::optional<std::int64_t> seconds;
    if (auto it = marker.find("started_at"); it != marker.end() && it->is_string()) {
      if (auto started = DateTime::parse(it->get<std::string>())) {
        seconds = std::chrono::duration_cast<std::chrono::seconds>(o.scheduler->now() - *started).count();
      }
    }
    std::optional<std::string> screen;
    if (auto it = marker.find("screen"); it != marker.end() && !it->is_null()) {
      if (!it->is_string()) throw std::runtime_error("the marker's screen is not a text");
      screen = it->get<std::string>();
    }
    o.log->debug("🚪 LoadingWatchdog: last session was abandoned while stuck → " + marker.dump());
    o.tracker("ui_abandoned_while_loading", screen, marker, seconds);
  } catch (const std::exception& e) {
    o.log->debug(std::string("LoadingWatchdog: abandoned check failed: ") + e.what());
  }
  co_return;
}

}  // namespace grv
