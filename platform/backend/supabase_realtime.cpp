// The realtime client of the hosted service: one WebSocket shared by the channels of a client.
// Messages are JSON objects {topic, event, payload, ref}; a channel joins with "phx_join" and
// its access token, and changes arrive as "postgres_changes".
//
// Session changes reach the joined channels at once: a new access token of the same user (a
// refresh) is sent to each of them ("access_token"); a sign-out, or a sign-in of another user,
// leaves the channels that joined with a user's token (status closed), so their private rows
// stop. Channels joined without a session take the token of a sign-in.
//
// The socket sends a heartbeat on topic "phoenix" every 25 s and expects its reply before the
// next one. A socket that closes abnormally, or stays silent (no heartbeat reply, or not open
// by the next heartbeat), fails its channels with channelError and
// "WebSocketChannelException: ... (close code: 1006)", then connects again after 1, 2, 5, 10,
// then every 10 s and joins those channels again. Every timer runs on the scheduler.
#include <QWebSocket>
#include <array>

#include "platform/backend/supabase_backend.h"

namespace grv {

namespace {
constexpr Duration kHeartbeat = std::chrono::seconds(25);
constexpr std::array<Duration, 4> kReconnectDelays = {std::chrono::seconds(1), std::chrono::seconds(2),
                                                      std::chrono::seconds(5), std::chrono::seconds(10)};
}  // namespace

class SupabaseBackend::Socket : public std::enable_shared_from_this<SupabaseBackend::Socket> {
 public:
  explicit Socket(SupabaseBackend& backend) : backend_(backend) {}
  ~Socket() {
    heartbeat_.cancel();
    reconnectTimer_.cancel();
    closeWebSocket();
  }

  // Starts following the session (needs the shared owner, so not in the constructor).
  void start() {
    std::weak_ptr<Socket> weak = weak_from_this();
    authSub_ = backend_.auth().authStateChanges().listen([weak](const AuthState& state) {
      if (auto s = weak.lock()) s->onAuthState(state);
    });
  }

  // Sends (or queues until the socket is open); returns the message's ref.
  std::string send(Json message) {
    const std::string ref = std::to_string(++ref_);
    message["ref"] = ref;
    if (connected_) ws_->sendTextMessage(QString::fromStdString(message.dump()));
    else {
      queue_.push_back(std::move(message));
      connect();
    }
    return ref;
  }

  void add(const std::string& topic, std::weak_ptr<RealtimeChannel> ch) { members_[topic] = Member{std::move(ch)}; }
  // Leaves `topic`: tells the service when connected (a closed socket has no channels to leave).
  void leave(const std::string& topic) {
    members_.erase(topic);
    std::erase_if(queue_, [&](const Json& m) { return m.value("topic", std::string()) == topic; });
    if (connected_) send(Json{{"topic", topic}, {"event", "phx_leave"}, {"payload", Json::object()}});
  }
  // The join of `topic` is sent with this token (none: without a session) of this user.
  void joining(const std::string& topic, std::optional<std::string> token, std::optional<std::string> userId) {
    auto it = members_.find(topic);
    if (it == members_.end()) return;
    it->second.joinSent = true;
    it->second.token = std::move(token);
    it->second.userId = std::move(userId);
  }

 private:
  struct Member {
    std::weak_ptr<RealtimeChannel> channel;
    bool joinSent = false;
    std::optional<std::string> token;
    std::optional<std::string> userId;
  };

  static bool live(const std::shared_ptr<RealtimeChannel>& ch) {
    return ch && ch->state() != RealtimeChannel::State::closed && ch->state() != RealtimeChannel::State::leaving;
  }

  void connect() {
    if (ws_) return;
    ws_ = std::make_unique<QWebSocket>();
    std::string url = backend_.config().url;
    if (url.starts_with("https://")) url = "wss://" + url.substr(8);
    else if (url.starts_with("http://")) url = "ws://" + url.substr(7);
    url += "/realtime/v1/websocket?apikey=" +
           QUrl::toPercentEncoding(QString::fromStdString(backend_.config().anonKey)).toStdString() + "&vsn=1.0.0";
    std::weak_ptr<Socket> weak = weak_from_this();
    QObject::connect(ws_.get(), &QWebSocket::connected, [weak] {
      if (auto s = weak.lock()) s->onConnected();
    });
    QObject::connect(ws_.get(), &QWebSocket::textMessageReceived, [weak](const QString& text) {
      if (auto s = weak.lock()) s->onMessage(text.toStdString());
    });
    QObject::connect(ws_.get(), &QWebSocket::disconnected, [weak] {
      if (auto s = weak.lock()) s->onDisconnected();
    });
    pendingHeartbeat_.reset();
    heartbeat_.cancel();
    heartbeat_ = backend_.scheduler().every(kHeartbeat, [weak] {
      if (auto s = weak.lock()) s->onHeartbeatTick();
    });
    ws_->open(QUrl(QString::fromStdString(url)));
  }

  void closeWebSocket() {
    if (!ws_) return;
    QObject::disconnect(ws_.get(), nullptr, nullptr, nullptr);
    ws_->abort();
    ws_.release()->deleteLater();
  }

  void onConnected() {
    connected_ = true;
    attempts_ = 0;
    for (auto& m : queue_) ws_->sendTextMessage(QString::fromStdString(m.dump()));
    queue_.clear();
  }

  void onHeartbeatTick() {
    if (!connected_ || pendingHeartbeat_) {
      lost(1006, connected_ ? "no heartbeat reply" : "no connection");
      return;
    }
    pendingHeartbeat_ = send(Json{{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()}});
  }

  void onDisconnected() {
    const int code = ws_ ? static_cast<int>(ws_->closeCode()) : 1006;
    const std::string reason = ws_ ? ws_->closeReason().toStdString() : "";
    lost(code == 1000 ? 1006 : code, reason);
  }

  // The connection is gone: fail the channels, then connect again for those still wanted.
  void lost(int code, const std::string& reason) {
    auto self = shared_from_this();
    heartbeat_.cancel();
    pendingHeartbeat_.reset();
    connected_ = false;
    closeWebSocket();
    queue_.clear();
    bool wanted = false;
    for (auto& [topic, member] : std::map(members_)) {
      auto ch = member.channel.lock();
      if (!live(ch)) continue;
      wanted = true;
      ch->reportStatus(ChannelStatus::channelError,
                       BackendException(BackendException::Kind::realtime,
                                        "WebSocketChannelException: connection lost" +
                                            (reason.empty() ? std::string() : " (" + reason + ")") +
                                            " (close code: " + std::to_string(code) + ")"));
    }
    if (!wanted) return;
    const Duration wait = kReconnectDelays[std::min<std::size_t>(attempts_++, kReconnectDelays.size() - 1)];
    std::weak_ptr<Socket> weak = weak_from_this();
    reconnectTimer_.cancel();
    reconnectTimer_ = backend_.scheduler().after(wait, [weak] {
      if (auto s = weak.lock()) s->rejoinAll();
    });
  }

  void rejoinAll() {
    for (auto& [topic, member] : std::map(members_)) {
      auto ch = member.channel.lock();
      if (!live(ch)) continue;
      ch->rejoin();  // sends phx_join, which opens the socket
    }
  }

  void onAuthState(const AuthState& state) {
    const std::optional<std::string> token = state.session ? std::optional(state.session->accessToken) : std::nullopt;
    const std::optional<std::string> user = state.session ? std::optional(state.session->user.id) : std::nullopt;
    for (auto& [topic, m] : std::map(members_)) {
      auto ch = m.channel.lock();
      if (!live(ch) || !m.joinSent) continue;
      if (m.userId && m.userId != user) {
        // the user the channel joined for is gone: its private rows must stop now
        spawn(ch->unsubscribe());
        continue;
      }
      if (!token || m.token == token) continue;
      auto it = members_.find(topic);
      if (it == members_.end()) continue;
      it->second.token = token;
      it->second.userId = user;
      send(Json{{"topic", topic}, {"event", "access_token"}, {"payload", {{"access_token", *token}}}});
    }
  }

  void onMessage(const std::string& text) {
    auto msg = parseJson(text);
    if (!msg || !msg->is_object()) return;
    const std::string topic = msg->value("topic", std::string());
    const std::string event = msg->value("event", std::string());
    const Json payload = msg->value("payload", Json::object());
    if (topic == "phoenix") {
      if (event == "phx_reply" && pendingHeartbeat_ && readString(*msg, "ref") == pendingHeartbeat_)
        pendingHeartbeat_.reset();
      return;
    }
    auto it = members_.find(topic);
    if (it == members_.end()) return;
    auto ch = it->second.channel.lock();
    if (!ch) return;
    if (event == "phx_reply") {
      if (ch->state() != RealtimeChannel::State::joining) return;
      if (payload.value("status", std::string()) == "ok") ch->reportStatus(ChannelStatus::subscribed);
      else
        ch->reportStatus(ChannelStatus::channelError,
                         BackendException(BackendException::Kind::realtime,
                                          "RealtimeSubscribeException: channelError " + payload.value("response", Json()).dump()));
    } else if (event == "phx_error" || (event == "system" && payload.value("status", std::string()) == "error")) {
      ch->reportStatus(ChannelStatus::channelError,
                       BackendException(BackendException::Kind::realtime,
                                        "RealtimeSubscribeException: channelError " + payload.dump()));
    } else if (event == "phx_close") {
      ch->reportStatus(ChannelStatus::closed);
    } else if (event == "postgres_changes") {
      const Json data = payload.value("data", Json::object());
      PostgresChange c;
      c.eventType = data.value("type", std::string());
      c.schema = data.value("schema", std::string());
      c.table = data.value("table", std::string());
      c.commitTimestamp = data.value("commit_timestamp", std::string());
      c.newRecord = data.value("record", Json::object());
      c.oldRecord = data.value("old_record", Json::object());
      ch->deliverChange(c);
    } else if (event == "broadcast") {
      ch->deliverBroadcast(payload.value("event", std::string()), payload.value("payload", Json::object()));
    } else if (event == "presence_state") {
      ch->setPresence(payload);
    } else if (event == "presence_diff") {
      Json state = ch->presenceState();
      const Json* leaves = field(payload, "leaves");
      const Json* joins = field(payload, "joins");
      if (leaves && leaves->is_object())
        for (auto it = leaves->begin(); it != leaves->end(); ++it) state.erase(it.key());
      if (joins && joins->is_object())
        for (auto it = joins->begin(); it != joins->end(); ++it) state[it.key()] = (*it).value("metas", Json::array());
      ch->setPresence(state);
    }
  }

  SupabaseBackend& backend_;
  std::unique_ptr<QWebSocket> ws_;
  bool connected_ = false;
  std::vector<Json> queue_;
  std::map<std::string, Member> members_;
  TimerHandle heartbeat_;
  TimerHandle reconnectTimer_;
  std::optional<std::string> pendingHeartbeat_;  // ref of the heartbeat still waiting for its reply
  std::size_t attempts_ = 0;
  std::uint64_t ref_ = 0;
  Subscription authSub_;
};

class SupabaseChannel final : public RealtimeChannel {
 public:
  SupabaseChannel(std::string name, SupabaseBackend& backend, std::shared_ptr<SupabaseBackend::Socket> socket)
      : RealtimeChannel(std::move(name)), backend_(backend), socket_(std::move(socket)) {}

 protected:
  void doJoin(Duration timeout) override {
    std::weak_ptr<RealtimeChannel> weak = weak_from_this();
    socket_->add(topic(), weak);
    spawnFn([this, weak, timeout]() -> Task<void> {
      auto self = weak.lock();
      if (!self) co_return;
      std::optional<std::string> token;
      try {
        token = co_await backend_.auth().accessTokenForRequest();
      } catch (...) {
      }
      if (state() != State::joining) co_return;  // left (or failed) while the token was fetched
      Json changes = Json::array();
      for (const auto& [f, cb] : changeListeners()) {
        Json c = {{"event", std::string(changeEventName(f.event))}, {"schema", f.schema}, {"table", f.table}};
        if (!f.filter.empty()) c["filter"] = f.filter;
        changes.push_back(c);
      }
      Json config = {{"broadcast", {{"self", false}, {"ack", false}}}, {"presence", {{"key", ""}}}, {"postgres_changes", changes}};
      Json payload = {{"config", config}};
      std::optional<std::string> user;
      if (token) {
        payload["access_token"] = *token;
        if (const auto& session = backend_.auth().currentSession(); session && session->accessToken == *token)
          user = session->user.id;
      }
      socket_->joining(topic(), token, user);
      socket_->send(Json{{"topic", topic()}, {"event", "phx_join"}, {"payload", payload}});
      backend_.scheduler().after(timeout, [weak] {
        if (auto ch = weak.lock(); ch && ch->state() == State::joining)
          ch->reportStatus(ChannelStatus::timedOut,
                           BackendException(BackendException::Kind::realtime, "RealtimeSubscribeException: timedOut"));
      });
    });
  }

  Task<void> doLeave() override {
    socket_->leave(topic());
    co_return;
  }

  Task<void> doSend(std::string kind, Json payload) override {
    if (kind == "broadcast") socket_->send(Json{{"topic", topic()}, {"event", "broadcast"}, {"payload", payload}});
    else socket_->send(Json{{"topic", topic()}, {"event", "presence"}, {"payload", payload}});
    co_return;
  }

 private:
  SupabaseBackend& backend_;
  std::shared_ptr<SupabaseBackend::Socket> socket_;
};

std::shared_ptr<RealtimeChannel> SupabaseBackend::makeChannel(const std::string& name) {
  if (!socket_) {
    socket_ = std::make_shared<Socket>(*this);
    socket_->start();
  }
  return std::make_shared<SupabaseChannel>(name, *this, socket_);
}

}  // namespace grv
