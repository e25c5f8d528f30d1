// The realtime client of the hosted service: one WebSocket shared by the channels of a client.
// Messages are JSON objects {topic, event, payload, ref}; a channel joins with "phx_join",
// the socket sends a heartbeat on topic "phoenix" every 25 s, and changes arrive as
// "postgres_changes". A socket that closes abnormally fails its joined channels with
// "WebSocketException: ... (close code: 1006)" and "channelError".
#include <QWebSocket>

#include "platform/backend/supabase_backend.h"

namespace grv {

class SupabaseBackend::Socket : public std::enable_shared_from_this<SupabaseBackend::Socket> {
 public:
  Socket(SupabaseBackend& backend) : backend_(backend) {}
  ~Socket() {
    heartbeat_.cancel();
    if (ws_) {
      QObject::disconnect(ws_.get(), nullptr, nullptr, nullptr);
      ws_->abort();
    }
  }

  void send(Json message) {
    message["ref"] = std::to_string(++ref_);
    if (connected_) ws_->sendTextMessage(QString::fromStdString(message.dump()));
    else {
      queue_.push_back(std::move(message));
      connect();
    }
  }

  void add(const std::string& topic, std::weak_ptr<RealtimeChannel> ch) { channels_[topic] = std::move(ch); }
  void drop(const std::string& topic) { channels_.erase(topic); }

 private:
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
      if (auto s = weak.lock()) s->onClosed();
    });
    ws_->open(QUrl(QString::fromStdString(url)));
  }

  void onConnected() {
    connected_ = true;
    for (auto& m : queue_) ws_->sendTextMessage(QString::fromStdString(m.dump()));
    queue_.clear();
    std::weak_ptr<Socket> weak = weak_from_this();
    heartbeat_ = backend_.scheduler().every(std::chrono::seconds(25), [weak] {
      if (auto s = weak.lock()) s->send(Json{{"topic", "phoenix"}, {"event", "heartbeat"}, {"payload", Json::object()}});
    });
  }

  void onClosed() {
    const int code = ws_ ? static_cast<int>(ws_->closeCode()) : 1006;
    const std::string reason = ws_ ? ws_->closeReason().toStdString() : "";
    heartbeat_.cancel();
    connected_ = false;
    if (ws_) ws_.release()->deleteLater();
    queue_.clear();
    auto channels = channels_;
    for (auto& [topic, weak] : channels)
      if (auto ch = weak.lock(); ch && ch->state() != RealtimeChannel::State::closed)
        ch->reportStatus(ChannelStatus::channelError,
                         BackendException(BackendException::Kind::realtime,
                                          "WebSocketException: connection lost " + reason + " (close code: " +
                                              std::to_string(code == 1000 ? 1006 : code) + ")"));
  }

  void onMessage(const std::string& text) {
    auto msg = parseJson(text);
    if (!msg || !msg->is_object()) return;
    const std::string topic = msg->value("topic", std::string());
    const std::string event = msg->value("event", std::string());
    const Json payload = msg->value("payload", Json::object());
    auto it = channels_.find(topic);
    if (it == channels_.end()) return;
    auto ch = it->second.lock();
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
  std::map<std::string, std::weak_ptr<RealtimeChannel>> channels_;
  TimerHandle heartbeat_;
  std::uint64_t ref_ = 0;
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
      Json changes = Json::array();
      for (const auto& [f, cb] : changeListeners()) {
        Json c = {{"event", std::string(changeEventName(f.event))}, {"schema", f.schema}, {"table", f.table}};
        if (!f.filter.empty()) c["filter"] = f.filter;
        changes.push_back(c);
      }
      Json config = {{"broadcast", {{"self", false}, {"ack", false}}}, {"presence", {{"key", ""}}}, {"postgres_changes", changes}};
      Json payload = {{"config", config}};
      if (token) payload["access_token"] = *token;
      socket_->send(Json{{"topic", topic()}, {"event", "phx_join"}, {"payload", payload}});
      backend_.scheduler().after(timeout, [weak] {
        if (auto ch = weak.lock(); ch && ch->state() == State::joining)
          ch->reportStatus(ChannelStatus::timedOut,
                           BackendException(BackendException::Kind::realtime, "RealtimeSubscribeException: timedOut"));
      });
    });
  }

  Task<void> doLeave() override {
    socket_->send(Json{{"topic", topic()}, {"event", "phx_leave"}, {"payload", Json::object()}});
    socket_->drop(topic());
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
  if (!socket_) socket_ = std::make_shared<Socket>(*this);
  return std::make_shared<SupabaseChannel>(name, *this, socket_);
}

}  // namespace grv
