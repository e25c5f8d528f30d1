#include "platform/backend/realtime.h"

#include "platform/backend/query.h"

namespace grv {

std::string_view channelStatusName(ChannelStatus s) {
  switch (s) {
    case ChannelStatus::subscribed: return "SUBSCRIBED";
    case ChannelStatus::channelError: return "CHANNEL_ERROR";
    case ChannelStatus::closed: return "CLOSED";
    case ChannelStatus::timedOut: return "TIMED_OUT";
  }
  return "";
}

std::string_view changeEventName(ChangeEvent e) {
  switch (e) {
    case ChangeEvent::all: return "*";
    case ChangeEvent::insert: return "INSERT";
    case ChangeEvent::update: return "UPDATE";
    case ChangeEvent::remove: return "DELETE";
  }
  return "*";
}

namespace {
std::string textOf(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "null";
  return v.dump();
}

int compareValues(const Json& a, const std::string& b) {
  if (a.is_number()) {
    try {
      const double x = a.get<double>(), y = std::stod(b);
      return x < y ? -1 : x > y ? 1 : 0;
    } catch (...) {
    }
  }
  const std::string s = textOf(a);
  return s < b ? -1 : s > b ? 1 : 0;
}
}  // namespace

bool matchesChangeFilter(const std::string& filter, const Json& row) {
  if (filter.empty()) return true;
  const auto eqSign = filter.find('=');
  if (eqSign == std::string::npos) return false;
  const std::string column = filter.substr(0, eqSign);
  const std::string rest = filter.substr(eqSign + 1);
  const auto dot = rest.find('.');
  if (dot == std::string::npos) return false;
  const std::string op = rest.substr(0, dot);
  const std::string value = rest.substr(dot + 1);
  const Json* cell = field(row, column);
  if (!cell) return false;
  if (op == "in") {
    try {
      const auto parsed = parseFilterTree(column + ".in." + value);
      for (const auto& v : parsed.at(0).value)
        if (compareValues(*cell, v.get<std::string>()) == 0) return true;
    } catch (...) {
    }
    return false;
  }
  const int c = compareValues(*cell, value);
  if (op == "eq") return c == 0;
  if (op == "neq") return c != 0;
  if (op == "lt") return c < 0;
  if (op == "lte") return c <= 0;
  if (op == "gt") return c > 0;
  if (op == "gte") return c >= 0;
  return false;
}

RealtimeChannel::RealtimeChannel(std::string name) : name_(std::move(name)) {}
RealtimeChannel::~RealtimeChannel() = default;

RealtimeChannel& RealtimeChannel::onPostgresChanges(ChangeFilter filter, std::function<void(const PostgresChange&)> cb) {
  changes_.emplace_back(std::move(filter), std::move(cb));
  return *this;
}

RealtimeChannel& RealtimeChannel::onBroadcast(std::string event, std::function<void(const Json&)> cb) {
  broadcasts_.emplace_back(std::move(event), std::move(cb));
  return *this;
}

RealtimeChannel& RealtimeChannel::onPresenceSync(std::function<void()> cb) {
  presenceSyncs_.push_back(std::move(cb));
  return *this;
}

void RealtimeChannel::subscribe(StatusCallback callback, Duration timeout) {
  statusCallback_ = std::move(callback);
  joinTimeout_ = timeout;
  if (state_ == State::joined || state_ == State::joining) return;
  state_ = State::joining;
  doJoin(timeout);
}

void RealtimeChannel::rejoin() {
  if (state_ == State::closed || state_ == State::leaving) return;
  auto self = shared_from_this();
  state_ = State::joining;
  doJoin(joinTimeout_);
}

Task<void> RealtimeChannel::unsubscribe() {
  auto self = shared_from_this();
  if (state_ == State::closed) co_return;
  state_ = State::leaving;
  co_await doLeave();
  reportStatus(ChannelStatus::closed);
}

Task<void> RealtimeChannel::sendBroadcast(std::string event, Json payload) {
  Json message = Json::object();
  message["type"] = "broadcast";
  message["event"] = event;
  message["payload"] = payload;
  co_await doSend("broadcast", message);
}

Task<void> RealtimeChannel::track(Json state) {
  Json message = Json::object();
  message["type"] = "presence";
  message["event"] = "track";
  message["payload"] = state;
  co_await doSend("track", message);
}

Task<void> RealtimeChannel::untrack() {
  Json message = Json::object();
  message["type"] = "presence";
  message["event"] = "untrack";
  co_await doSend("untrack", message);
}

void RealtimeChannel::deliverChange(const PostgresChange& change) {
  auto self = shared_from_this();
  for (const auto& [filter, cb] : std::vector(changes_)) {
    if (filter.table != change.table && filter.table != "*" && !filter.table.empty()) continue;
    if (filter.schema != change.schema) continue;
    if (filter.event != ChangeEvent::all && changeEventName(filter.event) != change.eventType) continue;
    const Json& row = change.eventType == "DELETE" ? change.oldRecord : change.newRecord;
    if (!matchesChangeFilter(filter.filter, row)) continue;
    cb(change);
  }
}

void RealtimeChannel::deliverBroadcast(const std::string& event, const Json& payload) {
  auto self = shared_from_this();
  for (const auto& [e, cb] : std::vector(broadcasts_))
    if (e == event || e == "*") cb(payload);
}

void RealtimeChannel::setPresence(Json state) {
  auto self = shared_from_this();
  presence_ = std::move(state);
  for (const auto& cb : std::vector(presenceSyncs_)) cb();
}

void RealtimeChannel::reportStatus(ChannelStatus status, std::optional<BackendException> error) {
  auto self = shared_from_this();
  switch (status) {
    case ChannelStatus::subscribed: state_ = State::joined; break;
    case ChannelStatus::closed: state_ = State::closed; break;
    default: state_ = State::errored;
  }
  if (statusCallback_) statusCallback_(status, error);
}

}  // namespace grv
