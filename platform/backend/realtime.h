#pragma once
// Realtime channels: row changes of tables, presence and broadcast messages.
//
//   auto ch = client.channel("safe:gardens:" + uid);
//   ch->onPostgresChanges({ChangeEvent::all, "public", "gardens"}, [](const PostgresChange& c) { ... });
//   ch->subscribe([](ChannelStatus s, const std::optional<BackendException>& error) { ... });
//
// The status callback hears subscribed once the channel joined, channelError when the join
// was refused or the connection failed, timedOut when no answer came in time, and closed
// when the channel was left.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/backend/backend_error.h"
#include "platform/json/json.h"

namespace grv {

enum class ChannelStatus { subscribed, channelError, closed, timedOut };
// "SUBSCRIBED", "CHANNEL_ERROR", "CLOSED", "TIMED_OUT"
std::string_view channelStatusName(ChannelStatus s);

enum class ChangeEvent { all, insert, update, remove };
std::string_view changeEventName(ChangeEvent e);  // "*", "INSERT", "UPDATE", "DELETE"

struct ChangeFilter {
  ChangeEvent event = ChangeEvent::all;
  std::string schema = "public";
  std::string table;
  std::string filter;  // "column=op.value" with eq, neq, lt, lte, gt, gte or in; empty: every row
};

struct PostgresChange {
  std::string eventType;  // "INSERT", "UPDATE", "DELETE"
  std::string schema;
  std::string table;
  std::string commitTimestamp;
  Json newRecord = Json::object();
  Json oldRecord = Json::object();
};

// True when the row passes the channel filter text ("garden_id=eq.5", "id=in.(1,2)").
bool matchesChangeFilter(const std::string& filter, const Json& row);

using StatusCallback = std::function<void(ChannelStatus, const std::optional<BackendException>&)>;

class RealtimeChannel : public std::enable_shared_from_this<RealtimeChannel> {
 public:
  enum class State { closed, joining, joined, leaving, errored };

  explicit RealtimeChannel(std::string name);
  virtual ~RealtimeChannel();

  const std::string& name() const { return name_; }
  std::string topic() const { return "realtime:" + name_; }
  State state() const { return state_; }

  RealtimeChannel& onPostgresChanges(ChangeFilter filter, std::function<void(const PostgresChange&)> callback);
  RealtimeChannel& onBroadcast(std::string event, std::function<void(const Json& payload)> callback);
  // Called after each change of the presence state (presenceState() then holds the new state).
  RealtimeChannel& onPresenceSync(std::function<void()> callback);

  // Joins; the callback hears the outcome (and later errors and the close).
  void subscribe(StatusCallback callback = {}, Duration timeout = std::chrono::seconds(10));
  Task<void> unsubscribe();
  // Sends a broadcast message to the other members of the channel.
  Task<void> sendBroadcast(std::string event, Json payload);
  // Shares this member's presence state (replacing the earlier one) / withdraws it.
  Task<void> track(Json state);
  Task<void> untrack();
  // Presence key -> list of that key's states.
  const Json& presenceState() const { return presence_; }

  const std::vector<std::pair<ChangeFilter, std::function<void(const PostgresChange&)>>>& changeListeners() const {
    return changes_;
  }

  // ---- for the backends ----
  void deliverChange(const PostgresChange& change);
  void deliverBroadcast(const std::string& event, const Json& payload);
  void setPresence(Json state);
  void reportStatus(ChannelStatus status, std::optional<BackendException> error = std::nullopt);
  // Joins again (after the connection was lost) with the callback and time-out of subscribe();
  // nothing for a channel that was left or never subscribed.
  void rejoin();

 protected:
  virtual void doJoin(Duration timeout) = 0;
  virtual Task<void> doLeave() = 0;
  virtual Task<void> doSend(std::string kind, Json payload) = 0;  // kind: "broadcast", "track", "untrack"

 private:
  std::string name_;
  State state_ = State::closed;
  StatusCallback statusCallback_;
  Duration joinTimeout_ = std::chrono::seconds(10);
  std::vector<std::pair<ChangeFilter, std::function<void(const PostgresChange&)>>> changes_;
  std::vector<std::pair<std::string, std::function<void(const Json&)>>> broadcasts_;
  std::vector<std::function<void()>> presenceSyncs_;
  Json presence_ = Json::object();
};

}  // namespace grv
