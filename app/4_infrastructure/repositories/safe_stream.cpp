#include "app/4_infrastructure/repositories/safe_stream.h"

#include <algorithm>
#include <chrono>

#include "app/3_domain/core/text_util.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

using namespace std::chrono_literals;

void streamDebug(const std::string& line) {
  if (logger().isEnabled(LogLevel::debug)) logger().debug(line);
}

// The integers of "in.(3, 5,x)": 3 and 5.
Json integersOfInText(const std::string& text) {
  std::string inner = text.substr(3);
  std::erase(inner, '(');
  std::erase(inner, ')');
  Json out = Json::array();
  std::size_t start = 0;
  while (start <= inner.size()) {
    std::size_t comma = inner.find(',', start);
    if (comma == std::string::npos) comma = inner.size();
    const std::string piece = text::trim(std::string_view(inner).substr(start, comma - start));
    if (!piece.empty()) {
      std::size_t used = 0;
      try {
        const long long v = std::stoll(piece, &used);
        if (used == piece.size()) out.push_back(static_cast<std::int64_t>(v));
      } catch (...) {
      }
    }
    start = comma + 1;
  }
  return out;
}

class SafeTableStream : public std::enable_shared_from_this<SafeTableStream> {
 public:
  SafeTableStream(std::shared_ptr<BackendClient> client, Scheduler& scheduler, std::string table,
                  SafeStreamFilters filters)
      : client_(std::move(client)), scheduler_(scheduler), table_(std::move(table)), filters_(std::move(filters)) {}
  ~SafeTableStream() { dropChannel(); }

  void start(std::optional<Json> initial) {
    const auto& session = client_->auth().currentSession();
    userId_ = session ? session->user.id : std::string();
    if (userId_.empty()) {
      streamDebug("safeStream: userId is null/empty, returning empty stream for " + table_);
      controller_.add(Json::array());
      closed_ = true;
      controller_.close();
      return;
    }
    if (initial && initial->is_array()) {
      lastRows_ = *initial;
    } else {
      spawn(fetchAndAdd(shared_from_this()));
    }
    subscribe();
  }

  Subscription listen(Sink<Json> sink) {
    auto inner = std::make_shared<Subscription>(controller_.stream().listen(std::move(sink)));
    auto outer = std::make_shared<Subscription::State>();
    if (!inner->isActive()) {
      outer->active = false;
      return Subscription(outer);
    }
    auto self = shared_from_this();
    outer->onCancel = [self, inner] {
      self->teardown();
      inner->cancel();
    };
    return Subscription(outer);
  }

 private:
  void teardown() {
    if (closed_) return;
    closed_ = true;
    refetchTimer_.cancel();
    fetchRetryTimer_.cancel();
    resubscribeTimer_.cancel();
    dropChannel();
    controller_.close();
  }

  void dropChannel() {
    auto channel = std::exchange(currentChannel_, nullptr);
    if (!channel) return;
    auto client = client_;
    const std::string table = table_;
    spawnFn([client, channel, table]() -> Task<void> {
      try {
        co_await client->removeChannel(channel);
      } catch (...) {
        streamDebug("safeStream: removeChannel(" + table + ") failed: " + describeException(std::current_exception()));
      }
    });
  }

  void subscribe() {
    dropChannel();
    if (closed_) return;
    // A fresh name for every (re)subscription: the time, and a count for channels opened within
    // the same microsecond.
    static std::uint64_t channelCount = 0;
    const std::string name = "safe:" + table_ + ":" + userId_ + ":" +
                             std::to_string(scheduler_.now().microsecondsSinceEpoch()) + ":" +
                             std::to_string(++channelCount);
    auto channel = client_->channel(name);
    currentChannel_ = channel;
    std::weak_ptr<SafeTableStream> weak = weak_from_this();
    std::weak_ptr<RealtimeChannel> weakChannel = channel;
    channel->onPostgresChanges(ChangeFilter{ChangeEvent::all, "public", table_, ""}, [weak](const PostgresChange&) {
      auto self = weak.lock();
      if (!self || self->closed_) return;
      self->channelRetries_ = 0;
      self->scheduleRefetch("change event");
    });
    channel->subscribe([weak, weakChannel](ChannelStatus status, const std::optional<BackendException>& error) {
      auto self = weak.lock();
      auto ch = weakChannel.lock();
      if (!self || self->closed_ || !ch || ch != self->currentChannel_) return;
      switch (status) {
        case ChannelStatus::subscribed:
          self->channelRetries_ = 0;
          if (self->hasSubscribedOnce_) self->scheduleRefetch("rejoin");
          self->hasSubscribedOnce_ = true;
          return;
        case ChannelStatus::closed:
          return;
        case ChannelStatus::channelError:
        case ChannelStatus::timedOut:
          self->handleError("subscription " + std::string(channelStatusName(status)) + ": " +
                            (error ? std::string(error->what()) : std::string("no error given")));
          return;
      }
    });
  }

  void handleError(const std::string& error) {
    if (closed_) return;
    if (error.find("InvalidJWTToken") != std::string::npos || error.find("Token has expired") != std::string::npos ||
        error.find("JWT expired") != std::string::npos) {
      streamDebug("safeStream: JWT expired on " + table_ + ", resubscribing (no manual refresh)...");
      retryAfter(3s);
      return;
    }
    ++channelRetries_;
    const Duration delay = safeStreamBackoff(channelRetries_);
    streamDebug("safeStream: channel error on " + table_ + ", retry #" + std::to_string(channelRetries_) + " in " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(delay).count()) + "s → " + error);
    retryAfter(delay);
  }

  void retryAfter(Duration delay) {
    resubscribeTimer_.cancel();
    std::weak_ptr<SafeTableStream> weak = weak_from_this();
    resubscribeTimer_ = scheduler_.after(delay, [weak] {
      auto self = weak.lock();
      if (self && !self->closed_) self->subscribe();
    });
  }

  void scheduleRefetch(const std::string& reason) {
    refetchTimer_.cancel();
    std::weak_ptr<SafeTableStream> weak = weak_from_this();
    refetchTimer_ = scheduler_.after(300ms, [weak, reason] {
      auto self = weak.lock();
      if (!self || self->closed_) return;
      streamDebug("safeStream: refetch " + self->table_ + " (" + reason + ")");
      spawn(fetchAndAdd(self));
    });
  }

  Task<std::optional<Json>> fetchRows() {
    auto self = shared_from_this();
    try {
      TableQuery query = client_->from(table_).select("*");
      for (const auto& [column, value] : filters_) {
        if (value.is_array()) {
          query.in(column, value);
          streamDebug("Applied IN filter on " + column + " with " + std::to_string(value.size()) + " items");
        } else if (value.is_string() && value.get_ref<const std::string&>().starts_with("in.(")) {
          Json ids = integersOfInText(value.get<std::string>());
          streamDebug("Converted string IN filter to list on " + column + " → " + std::to_string(ids.size()) +
                      " items");
          query.in(column, std::move(ids));
        } else {
          query.eq(column, value);
          streamDebug("Applied EQ filter on " + column + " = " + toJsonText(value));
        }
      }
      Json rows = co_await query.execute();
      co_return rows;
    } catch (...) {
      streamDebug("⚠️ Failed fetch for " + table_ + " stream: " + describeException(std::current_exception()));
      co_return std::nullopt;
    }
  }

  static bool isSameData(const Json& a, const Json& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (toJsonText(a[i]) != toJsonText(b[i])) return false;
    return true;
  }

  void emit(const Json& rows) {
    if (closed_) return;
    lastRows_ = rows;
    Json copy = rows;
    controller_.add(copy);
    streamDebug("safeStream: emitted " + std::to_string(rows.size()) + " rows for " + table_);
  }

  static Task<void> fetchAndAdd(std::shared_ptr<SafeTableStream> self) {
    if (self->closed_) co_return;
    auto rows = co_await self->fetchRows();
    if (self->closed_) co_return;
    if (!rows) {
      ++self->fetchFailures_;
      const Duration delay = safeStreamBackoff(self->fetchFailures_);
      streamDebug("safeStream: fetch failed for " + self->table_ + " → keeping last snapshot (" +
                  std::to_string(self->lastRows_.size()) + " rows), no emit; retry #" +
                  std::to_string(self->fetchFailures_) + " in " +
                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(delay).count()) + "s");
      self->fetchRetryTimer_.cancel();
      std::weak_ptr<SafeTableStream> weak = self;
      self->fetchRetryTimer_ = self->scheduler_.after(delay, [weak] {
        auto s = weak.lock();
        if (s && !s->closed_) spawn(fetchAndAdd(s));
      });
      co_return;
    }
    self->fetchRetryTimer_.cancel();
    self->fetchFailures_ = 0;
    if (rows->empty() && !self->lastRows_.empty()) {
      streamDebug("safeStream: empty result for " + self->table_ + " although " +
                  std::to_string(self->lastRows_.size()) + " rows were known — re-verifying");
      co_await delay(self->scheduler_, 800ms);
      if (self->closed_) co_return;
      auto again = co_await self->fetchRows();
      if (self->closed_) co_return;
      if (!again || !again->empty()) {
        streamDebug("safeStream: empty result for " + self->table_ + " NOT confirmed (" +
                    (again ? std::to_string(again->size()) + " rows" : std::string("fetch failed")) +
                    ") → discarding");
        if (again) self->emit(*again);
        co_return;
      }
      streamDebug("safeStream: empty result for " + self->table_ + " confirmed → emitting");
    }
    if (isSameData(*rows, self->lastRows_)) {
      streamDebug("safeStream: skipped identical dataset for " + self->table_);
      co_return;
    }
    self->emit(*rows);
  }

  std::shared_ptr<BackendClient> client_;
  Scheduler& scheduler_;
  std::string table_;
  SafeStreamFilters filters_;
  std::string userId_;
  StreamController<Json> controller_;
  Json lastRows_ = Json::array();
  TimerHandle refetchTimer_;
  TimerHandle fetchRetryTimer_;
  TimerHandle resubscribeTimer_;
  int channelRetries_ = 0;
  int fetchFailures_ = 0;
  std::shared_ptr<RealtimeChannel> currentChannel_;
  bool hasSubscribedOnce_ = false;
  bool closed_ = false;
};

}  // namespace

Duration safeStreamBackoff(int n) {
  const int m = std::clamp(n, 1, 5);
  return std::min<Duration>(std::chrono::seconds(3) * (1 << (m - 1)), std::chrono::seconds(60));
}

Stream<Json> safeStream(std::shared_ptr<BackendClient> client, Scheduler& scheduler, std::string table,
                        std::optional<Json> initial, SafeStreamFilters filters) {
  auto state = std::make_shared<SafeTableStream>(std::move(client), scheduler, std::move(table), std::move(filters));
  state->start(std::move(initial));
  return Stream<Json>([state](Sink<Json> sink) { return state->listen(std::move(sink)); });
}

}  // namespace grv
