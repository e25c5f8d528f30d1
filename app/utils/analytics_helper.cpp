#include "app/utils/analytics_helper.h"

#include <iostream>

#include "app/core/services/device_info_cache.h"
#include "app/utils/error_markers.h"
#include "platform/backend/backend_client.h"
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

}  // namespace

std::shared_ptr<AnalyticsHelper> AnalyticsHelper::create(Options options) {
  auto helper = std::shared_ptr<AnalyticsHelper>(new AnalyticsHelper(std::move(options)));
  helper->restoreQueue();
  return helper;
}

AnalyticsHelper::AnalyticsHelper(Options options)
    : options_(std::move(options)),
      scheduler_(options_.scheduler ? options_.scheduler : &scheduler()),
      log_(options_.log ? options_.log : &logger()) {}

AnalyticsHelper::~AnalyticsHelper() { timer_.cancel(); }

std::shared_ptr<AnalyticsHelper> AnalyticsHelper::instance() { return instanceSlot(); }
void AnalyticsHelper::setInstance(std::shared_ptr<AnalyticsHelper> helper) { instanceSlot() = std::move(helper); }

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

    queue_.push_back(std::move(record));
    if (queue_.size() > kMaxQueue) queue_.erase(queue_.begin(), queue_.begin() + (queue_.size() - kMaxQueue));
    log_->debug("Event queued: " + event);
    saveQueue();
    if (queue_.size() >= kFlushAt) spawn(flush());
  } catch (const std::exception& e) {
    reportFailure("Analytics track failed", e.what());
  } catch (...) {
    reportFailure("Analytics track failed", "unknown error");
  }
}

void AnalyticsHelper::saveQueue() {
  try {
    Json array = Json::array();
    for (const auto& r : queue_) array.push_back(r);
    auto stored = options_.prefs->setString(kQueueKey, array.dump());
    if (!stored) {
      reportFailure("Analytics save failed", stored.error().message);
      return;
    }
    log_->debug("Analytics queue saved (" + std::to_string(queue_.size()) + ")");
  } catch (const std::exception& e) {
    reportFailure("Analytics save failed", e.what());
  }
}

void AnalyticsHelper::restoreQueue() {
  try {
    auto text = options_.prefs->getString(kQueueKey);
    if (!text) return;
    Json array = Json::parse(*text, nullptr, false);
    if (!array.is_array()) {
      reportFailure("Analytics restore failed", "the stored queue is not a JSON array");
      return;
    }
    std::vector<Json> restored;
    std::size_t skipped = 0;
    for (auto& e : array) {
      if (e.is_object()) {
        restored.push_back(std::move(e));
      } else {
        ++skipped;
      }
    }
    queue_ = std::move(restored);
    log_->debug("Analytics restored (" + std::to_string(queue_.size()) + " events)");
    if (skipped > 0) reportFailure("Analytics restore failed", std::to_string(skipped) + " stored entries are not events");
  } catch (const std::exception& e) {
    reportFailure("Analytics restore failed", e.what());
  }
}

Task<void> AnalyticsHelper::init() {
  auto self = shared_from_this();
  try {
    timer_.cancel();
    std::weak_ptr<AnalyticsHelper> weak = self;
    timer_ = scheduler_->every(kFlushPeriod, [weak] {
      if (auto helper = weak.lock()) spawn(helper->flush());
    });
  } catch (const std::exception& e) {
    reportFailure("Analytics init failed", e.what());
  }
  co_return;
}

void AnalyticsHelper::backfillDeviceStamps(std::vector<Json>& batch) const {
  const std::string device = DeviceInfoCache::device();
  const std::string version = DeviceInfoCache::appVersion();
  for (auto& record : batch) {
    auto it = record.find("metadata");
    if (it == record.end() || !it->is_object()) continue;
    auto& meta = *it;
    if (meta.value("device", Json()) == DeviceInfoCache::kUnknownDevice) meta["device"] = device;
    if (meta.value("app_version", Json()) == DeviceInfoCache::kUnknownVersion) meta["app_version"] = version;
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
  std::vector<Json> batch = std::move(queue_);
  queue_.clear();
  backfillDeviceStamps(batch);

  std::string failure;
  bool failed = false;
  try {
    Json events = Json::array();
    for (const auto& r : batch) events.push_back(r);
    Json params = Json::object();
    params["events"] = std::move(events);
    co_await backend->rpc(std::string(kInsertProcedure), std::move(params));
  } catch (...) {
    failed = true;
    failure = describeException(std::current_exception());
  }

  if (!failed) {
    log_->debug("Analytics flushed (" + std::to_string(batch.size()) + " events)");
    saveQueue();
  } else {
    std::vector<Json> keep;
    keep.reserve(batch.size() + queue_.size());
    for (auto& record : batch) {
      if (encodes(record)) {
        keep.push_back(std::move(record));
      } else {
        reportFailure("Dropped invalid event", textOf(record));
      }
    }
    for (auto& record : queue_) keep.push_back(std::move(record));
    queue_ = std::move(keep);
    saveQueue();
    if (isTransientFlushFailure(failure)) {
      log_->debug("Analytics flush failed (transient, will retry): " + failure);
    } else {
      reportFailure("Analytics flush error", failure);
    }
  }
  flushing_ = false;
}

}  // namespace grv
