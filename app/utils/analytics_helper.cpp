#include "app/utils/analytics_helper.h"

#include <algorithm>
#include <iostream>

#include "app/core/services/device_info_cache.h"
#include "app/utils/error_markers.h"
#include "platform/backend/backend_client.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/preferences.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

std::shared_ptr<AnalyticsHelper>& instanceSlot() {
  static std::shared_ptr<AnalyticsHelper> helper;
  return helper;
}

// The text form of a value that is not a text.
std::string textOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool encodes(const Json& value) {
  try {
    (void)value.dump();
    return true;
  } catch (...) {
    return false;
  }
}

// A failed flush that a later attempt is likely to get through: no network, or an expired token.
bool isTransientFlushFailure(std::string_view text) {
  return text::contains(text, error_types::kSocket) || text::contains(text, "Failed host lookup") ||
         text::contains(text, "Software caused connection abort") || text::contains(text, "Connection terminated") ||
         text::contains(text, error_types::kHttpClient) || text::contains(text, "PGRST301") || text::contains(text, "JWT expired");
}

// What the stored queue held, read on the background executor.
struct StoredQueue {
  std::vector<Json> events;           // the key's events (older) first, then the file's
  std::vector<std::string> problems;  // each reported as "Analytics restore failed"
  bool fromKey = false;               // the preferences key held a queue that is now taken over
};

std::vector<Json> eventsOf(Json array, std::size_t& skipped) {
  std::vector<Json> events;
  for (auto& e : array) {
    if (e.is_object()) {
      events.push_back(std::move(e));
    } else {
      ++skipped;
    }
  }
  return events;
}

StoredQueue readStoredQueue(const std::string& path, const std::optional<std::string>& keyText) {
  StoredQueue stored;
  std::size_t skipped = 0;
  if (keyText) {
    Json array = parseJson(*keyText).value_or(Json());
    if (array.is_array()) {
      stored.events = eventsOf(std::move(array), skipped);
      stored.fromKey = true;
    } else {
      // Left in the preferences as it is: nothing is thrown away.
      stored.problems.push_back("the queue kept in the preferences is not a JSON array");
    }
  }
  removeStaleTempFiles(path);
  auto text = readFileIfPresent(path);
  if (!text) {
    // Moved aside, so that the next write does not replace what could not be read.
    auto kept = keepCorruptCopy(path);
    stored.problems.push_back(text.error() + "; " + (kept ? "kept as " + kept->string() : kept.error()));
  } else if (*text) {
    Json array = parseJson(**text).value_or(Json());
    if (array.is_array()) {
      for (auto& e : eventsOf(std::move(array), skipped)) stored.events.push_back(std::move(e));
    } else {
      auto kept = keepCorruptCopy(path);
      stored.problems.push_back(path + " is not a JSON array; " +
                                (kept ? "kept as " + kept->string() : "it could not be kept: " + kept.error()));
    }
  }
  if (skipped > 0) stored.problems.push_back(std::to_string(skipped) + " stored entries are not events");
  return stored;
}

// The queue as the file holds it; throws when an event cannot be encoded.
std::string encodeQueue(const std::vector<std::shared_ptr<const Json>>& inFlight,
                        const std::vector<std::shared_ptr<const Json>>& queue) {
  std::string text = "[";
  for (const auto* part : {&inFlight, &queue}) {
    for (const auto& event : *part) {
      if (text.size() > 1) text += ',';
      text += event->dump();
    }
  }
  text += ']';
  return text;
}

}  // namespace

std::shared_ptr<AnalyticsHelper> AnalyticsHelper::create(Options options) {
  auto helper = std::shared_ptr<AnalyticsHelper>(new AnalyticsHelper(std::move(options)));
  spawn(helper->restoreQueue());
  return helper;
}

AnalyticsHelper::AnalyticsHelper(Options options)
    : options_(std::move(options)),
      scheduler_(options_.scheduler ? options_.scheduler : &scheduler()),
      log_(options_.log ? options_.log : &logger()),
      executor_(options_.executor ? options_.executor : &ownExecutor_),
      queueFile_(options_.queueFile.empty() ? (appDataFolder() / kQueueFileName).string() : options_.queueFile) {}

AnalyticsHelper::~AnalyticsHelper() {
  timer_.cancel();
  saveTimer_.cancel();
}

std::shared_ptr<AnalyticsHelper> AnalyticsHelper::instance() { return instanceSlot(); }
void AnalyticsHelper::setInstance(std::shared_ptr<AnalyticsHelper> helper) { instanceSlot() = std::move(helper); }

std::vector<Json> AnalyticsHelper::queue() const {
  std::vector<Json> out;
  out.reserve(queue_.size());
  for (const Event& event : queue_) out.push_back(*event);
  return out;
}

void AnalyticsHelper::flushUnlessWaiting() {
  if (failedFlushes_ > 0 && scheduler_->now().isBefore(retryAt_)) return;
  spawn(flush());
}

void AnalyticsHelper::reportFailure(const std::string& message, const std::string& error) {
  if (reporting_ > 0) {
    // The report of a failure failed again: keep it local instead of feeding the queue.
    std::cerr << message << ": " << error << '\n';
    return;
  }
  ++reporting_;
  try {
    log_->error(message, error);
  } catch (...) {
  }
  --reporting_;
}

void AnalyticsHelper::reportLocally(const std::string& message, const std::string& error) {
  const bool was = std::exchange(localOnly_, true);
  try {
    log_->error(message, error);
  } catch (...) {
  }
  localOnly_ = was;
}

std::optional<std::string> AnalyticsHelper::userIdForEvent() const {
  std::optional<CustomUser> user;
  if (options_.currentUser) user = options_.currentUser();
  if (!user || !user->allowPersonalLogging) return std::nullopt;
  if (!user->id.empty()) return user->id;
  BackendClient* backend = options_.backend ? options_.backend() : nullptr;
  if (!backend) return std::nullopt;
  if (auto sessionUser = backend->auth().currentUser()) return sessionUser->id;
  return std::nullopt;
}

Json AnalyticsHelper::sanitizeMetadata(const Json& metadata) const {
  Json out = Json::object();
  if (!metadata.is_object()) return out;
  for (const auto& [key, value] : metadata.items()) {
    try {
      if (value.is_null()) continue;
      if (value.is_string() || value.is_number() || value.is_boolean()) {
        out[key] = value;
      } else if (value.is_array()) {
        Json list = Json::array();
        for (const auto& e : value) list.push_back(textOf(e));
        out[key] = std::move(list);
      } else if (value.is_object()) {
        Json map = Json::object();
        for (const auto& [k, v] : value.items()) map[k] = textOf(v);
        out[key] = std::move(map);
      } else {
        log_->debug("Sanitized non-encodable: " + key);
        out[key] = textOf(value);
      }
    } catch (...) {
      log_->debug("Metadata sanitize failed for key: " + key);
    }
  }
  return out;
}

void AnalyticsHelper::track(const std::string& event, Json metadata, std::optional<std::string> screen,
                            std::optional<std::int64_t> seconds) {
  if (localOnly_) return;  // the record of a line that stays in the process
  try {
    Json meta = metadata.is_object() ? std::move(metadata) : Json::object();
    meta["device"] = DeviceInfoCache::device();
    meta["app_version"] = DeviceInfoCache::appVersion();

    Json record = Json::object();
    if (auto id = userIdForEvent()) {
      record["user_id"] = *id;
    } else {
      record["user_id"] = nullptr;
    }
    record["event"] = event;
    record["screen"] = screen ? Json(*screen) : Json(nullptr);
    record["metadata"] = sanitizeMetadata(meta);
    record["seconds"] = seconds ? Json(*seconds) : Json(nullptr);
    record["client_ts"] = scheduler_->now().toUtc().toIso8601String();

    queue_.push_back(std::make_shared<const Json>(std::move(record)));
    if (queue_.size() > kMaxQueue) queue_.erase(queue_.begin(), queue_.begin() + (queue_.size() - kMaxQueue));
    log_->debug("Event queued: " + event);
    saveQueue();
    if (queue_.size() >= kFlushAt) flushUnlessWaiting();
  } catch (const std::exception& e) {
    reportFailure("Analytics track failed", e.what());
  } catch (...) {
    reportFailure("Analytics track failed", "unknown error");
  }
}

void AnalyticsHelper::saveQueue() {
  ++changes_;
  scheduleSave();
}

void AnalyticsHelper::scheduleSave() {
  if (!restored_ || saveScheduled_ || !hasUnsavedChanges()) return;
  saveScheduled_ = true;
  std::weak_ptr<AnalyticsHelper> weak = weak_from_this();
  saveTimer_ = scheduler_->after(kSaveDelay, [weak] {
    auto helper = weak.lock();
    if (!helper) return;
    helper->saveScheduled_ = false;
    spawn(helper->writeQueue());
  });
}

Task<void> AnalyticsHelper::writeQueue() {
  auto self = shared_from_this();
  auto guard = co_await fileLock_.lock();
  if (!restored_ || !hasUnsavedChanges()) co_return;
  const std::uint64_t version = changes_;
  const std::size_t count = inFlight_.size() + queue_.size();
  // The events of a running flush are kept too: a crash before its answer loses none of them.
  // The lists share the events with the queue (no event is copied on the loop).
  auto work = [path = queueFile_, inFlight = inFlight_, queue = queue_]() -> std::string {
    auto written = writeFileAtomically(path, encodeQueue(inFlight, queue));
    return written ? std::string() : written.error();
  };
  std::string error;
  try {
    error = co_await executor_->run(std::move(work));
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown error";
  }
  guard.unlock();

  if (!error.empty()) {
    // Reported once until a save works: the report is an event, whose save would fail again.
    if (!std::exchange(saveFailureReported_, true)) reportFailure("Analytics save failed", error);
    co_return;
  }
  savedChanges_ = std::max(savedChanges_, version);
  saveFailureReported_ = false;
  log_->debug("Analytics queue saved (" + std::to_string(count) + ")");
  if (takeOverKey_ && options_.prefs) {
    takeOverKey_ = false;
    if (auto removed = options_.prefs->remove(kQueueKey); !removed)
      reportFailure("Analytics restore failed", removed.error().message);
  }
  scheduleSave();  // changes made while the file was written
}

Task<void> AnalyticsHelper::persist() {
  auto self = shared_from_this();
  saveTimer_.cancel();
  saveScheduled_ = false;
  co_await writeQueue();
}

Task<void> AnalyticsHelper::restoreQueue() {
  auto self = shared_from_this();
  auto guard = co_await fileLock_.lock();
  std::optional<std::string> keyText;
  if (options_.prefs) keyText = options_.prefs->getString(kQueueKey);
  auto work = [path = queueFile_, keyText] { return readStoredQueue(path, keyText); };
  StoredQueue stored;
  try {
    stored = co_await executor_->run(std::move(work));
  } catch (const std::exception& e) {
    stored.problems.push_back(e.what());
  } catch (...) {
    stored.problems.push_back("unknown error");
  }
  // The stored events go ahead of those tracked (or put back by a flush) meanwhile.
  const bool tracked = !queue_.empty();
  std::vector<Event> merged;
  merged.reserve(stored.events.size() + queue_.size());
  for (auto& e : stored.events) merged.push_back(std::make_shared<const Json>(std::move(e)));
  const std::size_t restoredCount = merged.size();
  for (auto& e : queue_) merged.push_back(std::move(e));
  if (merged.size() > kMaxQueue) merged.erase(merged.begin(), merged.begin() + (merged.size() - kMaxQueue));
  queue_ = std::move(merged);
  restored_ = true;
  takeOverKey_ = stored.fromKey;
  if (tracked || takeOverKey_) ++changes_;  // before a waiting write takes the lock over
  guard.unlock();

  log_->debug("Analytics restored (" + std::to_string(restoredCount) + " events)");
  for (const auto& problem : stored.problems) reportFailure("Analytics restore failed", problem);
  scheduleSave();
}

Task<void> AnalyticsHelper::init() {
  auto self = shared_from_this();
  try {
    timer_.cancel();
    std::weak_ptr<AnalyticsHelper> weak = self;
    timer_ = scheduler_->every(kFlushPeriod, [weak] {
      if (auto helper = weak.lock()) helper->flushUnlessWaiting();
    });
  } catch (const std::exception& e) {
    reportFailure("Analytics init failed", e.what());
  }
  // Resumes once the stored queue has been read.
  auto guard = co_await fileLock_.lock();
}

void AnalyticsHelper::backfillDeviceStamps(std::vector<Event>& batch) const {
  const std::string device = DeviceInfoCache::device();
  const std::string version = DeviceInfoCache::appVersion();
  for (auto& event : batch) {
    auto it = event->find("metadata");
    if (it == event->end() || !it->is_object()) continue;
    const bool noDevice = it->value("device", Json()) == DeviceInfoCache::kUnknownDevice;
    const bool noVersion = it->value("app_version", Json()) == DeviceInfoCache::kUnknownVersion;
    if (!noDevice && !noVersion) continue;
    // A save may still hold the event as it was: it is replaced, not changed.
    Json record = *event;
    if (noDevice) record["metadata"]["device"] = device;
    if (noVersion) record["metadata"]["app_version"] = version;
    event = std::make_shared<const Json>(std::move(record));
  }
}

Task<void> AnalyticsHelper::flush() {
  auto self = shared_from_this();
  if (queue_.empty() || flushing_) co_return;
  BackendClient* backend = options_.backend ? options_.backend() : nullptr;
  if (!backend) {
    log_->debug("Analytics flush skipped: backend not ready");
    co_return;
  }
  flushing_ = true;
  inFlight_ = std::move(queue_);
  queue_.clear();
  backfillDeviceStamps(inFlight_);

  std::string failure;
  bool failed = false;
  try {
    Json events = Json::array();
    for (const auto& r : inFlight_) events.push_back(*r);
    Json params = Json::object();
    params["events"] = std::move(events);
    co_await backend->rpc(std::string(kInsertProcedure), std::move(params));
  } catch (...) {
    failed = true;
    failure = describeException(std::current_exception());
  }

  std::vector<Event> batch = std::move(inFlight_);
  inFlight_.clear();
  if (!failed) {
    log_->debug("Analytics flushed (" + std::to_string(batch.size()) + " events)");
    flushErrorReported_ = false;
    failedFlushes_ = 0;
    saveQueue();
  } else {
    // The automatic flushes wait: 30 s, doubling with each failure in a row, at most 10 min.
    Duration wait = kFirstRetryDelay;
    for (int i = 0; i < failedFlushes_ && wait < kLongestRetryDelay; ++i) wait *= 2;
    wait = std::min(wait, kLongestRetryDelay);
    ++failedFlushes_;
    retryAt_ = scheduler_->now() + wait;
    std::vector<Event> keep;
    keep.reserve(batch.size() + queue_.size());
    for (auto& record : batch) {
      if (encodes(*record)) {
        keep.push_back(std::move(record));
      } else {
        reportFailure("Dropped invalid event", textOf(*record));
      }
    }
    for (auto& record : queue_) keep.push_back(std::move(record));
    queue_ = std::move(keep);
    saveQueue();
    if (isTransientFlushFailure(failure)) {
      log_->debug("Analytics flush failed (transient, will retry): " + failure);
    } else if (!std::exchange(flushErrorReported_, true)) {
      // Logged once until a flush works, and not as an event: the backend that refused this
      // batch would refuse its report too, and every retry would add one more.
      reportLocally("Analytics flush error", failure);
    } else {
      log_->debug("Analytics flush refused again: " + failure);
    }
  }
  flushing_ = false;
}

}  // namespace grv
