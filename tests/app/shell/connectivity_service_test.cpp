// The connectivity service: what a probe answer means, the re-probes while offline, how long an
// answer counts, and the streams that screens and the outbox follow.
#include "app/services/connectivity_service.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "app/core/services/applifecyclehandler.h"
#include "app/services/platform_connectivity.h"
#include "event_loop_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/backend/supabase_backend.h"
#include "shell_services_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

// An HTTP server on 127.0.0.1 that answers every request with one status, or never (0).
class HealthServer {
 public:
  explicit HealthServer(int status) : status_(status) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
          requests.push_back(s->readAll().toStdString());
          if (status_ == 0) return;
          const std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                                    " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
          s->write(reply.c_str(), static_cast<qint64>(reply.size()));
          s->disconnectFromHost();
        });
      }
    });
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
  std::vector<std::string> requests;

 private:
  int status_;
  QTcpServer server_;
};

// A platform whose network events the test sends.
class TestPlatform final : public PlatformConnectivity {
 public:
  StreamController<std::vector<ConnectionType>> events{true};
  std::vector<ConnectionType> current = {ConnectionType::wifi};
  Task<std::vector<ConnectionType>> checkConnectivity() override { co_return current; }
  Stream<std::vector<ConnectionType>> onConnectivityChanged() override { return events.stream(); }
};

std::shared_ptr<EmbeddedBackend> embeddedBackend(FakeScheduler& time) { return EmbeddedBackend::inMemory(time); }

TEST(ConnectivityService, AnyAnswerOfTheHealthAddressIsOnlineAndNoAnswerIn3SecondsIsOffline) {
  struct Case {
    const char* name;
    int status;  // 0: the server never answers; -1: nothing listens
    ConnectionStatus expected;
  };
  const Case cases[] = {
      {"200", 200, ConnectionStatus::online},
      {"401", 401, ConnectionStatus::online},
      {"503", 503, ConnectionStatus::online},
      {"time-out", 0, ConnectionStatus::offline},
      {"refused", -1, ConnectionStatus::offline},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScheduler time;
    HealthServer server(std::max(c.status, 0));
    const std::string url = c.status < 0 ? "http://127.0.0.1:1" : server.url();
    auto backend = std::make_shared<SupabaseBackend>(time, BackendConfig{url, "public-key"});
    auto service = ConnectivityService::create(backend, nullptr, time);
    EXPECT_EQ(service->status(), ConnectionStatus::unknown);
    if (c.status == 0) {
      ASSERT_TRUE(::grv::spinUntil([&] { return !server.requests.empty(); }));
      time.advance(2900ms);
      ::grv::spinUntil([] { return false; }, 50);
      EXPECT_EQ(service->status(), ConnectionStatus::unknown) << "still waiting at 2.9 s";
      time.advance(100ms);
    }
    ASSERT_TRUE(::grv::spinUntil([&] { return service->status() != ConnectionStatus::unknown; }));
    EXPECT_EQ(service->status(), c.expected);
    EXPECT_EQ(service->lastProbeAt(), time.now());
    if (c.status > 0) {
      const std::string& request = server.requests.at(0);
      EXPECT_TRUE(request.starts_with("GET /auth/v1/health HTTP/1.1")) << request;
      EXPECT_EQ(request.find("Authorization"), std::string::npos) << "no credentials";
    }
  }
}

TEST(ConnectivityService, WhileOfflineItProbesAgainAfter15And30ThenEvery60SecondsUntilAnAnswerResetsTheSeries) {
  FakeScheduler time;
  auto backend = embeddedBackend(time);
  backend->setUnreachable(true);
  auto service = ConnectivityService::create(backend, nullptr, time);
  EXPECT_EQ(service->status(), ConnectionStatus::offline);
  for (int seconds : {15, 30, 60, 60}) {
    SCOPED_TRACE(seconds);
    const auto before = service->lastProbeAt();
    time.advance(std::chrono::seconds(seconds - 1));
    EXPECT_EQ(service->lastProbeAt(), before);
    time.advance(1s);
    EXPECT_EQ(service->lastProbeAt(), time.now());
  }
  backend->setUnreachable(false);
  time.advance(60s);
  EXPECT_EQ(service->status(), ConnectionStatus::online);
  const auto answered = time.now();
  time.advance(600s);
  EXPECT_EQ(service->lastProbeAt(), answered) << "online: nothing probes on its own";

  backend->setUnreachable(true);
  EXPECT_FALSE(shelltest::drive(time, service->probe()));
  const auto failed = time.now();
  time.advance(14s);
  EXPECT_EQ(service->lastProbeAt(), failed);
  time.advance(1s);
  EXPECT_EQ(service->lastProbeAt(), time.now()) << "the series starts again at 15 s";
}

TEST(ConnectivityService, AnAnswerCountsAsCurrentFor30Seconds) {
  struct Case {
    int after;            // seconds after the last probe
    bool viaRefresh;      // refreshIfStale, else isOnlineFresh
    bool probes;
  };
  const Case cases[] = {{10, false, false}, {29, true, false}, {31, true, true}, {31, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.after) + (c.viaRefresh ? " s, refreshIfStale" : " s, isOnlineFresh"));
    FakeScheduler time;
    auto service = ConnectivityService::create(embeddedBackend(time), nullptr, time);
    const auto probed = *service->lastProbeAt();
    time.advance(std::chrono::seconds(c.after));
    EXPECT_EQ(service->isCacheFresh(), !c.probes);
    if (c.viaRefresh) {
      shelltest::drive(time, service->refreshIfStale());
    } else {
      EXPECT_TRUE(shelltest::drive(time, service->isOnlineFresh()));
    }
    EXPECT_EQ(*service->lastProbeAt(), c.probes ? time.now() : probed);
  }

  // A failed answer counts the same way: offline, without asking again.
  FakeScheduler time;
  auto backend = embeddedBackend(time);
  backend->setUnreachable(true);
  auto service = ConnectivityService::create(backend, nullptr, time);
  const auto failed = *service->lastProbeAt();
  backend->setUnreachable(false);
  time.advance(10s);
  EXPECT_FALSE(shelltest::drive(time, service->isOnlineFresh()));
  EXPECT_EQ(*service->lastProbeAt(), failed);
}

TEST(ConnectivityService, ReconnectsAreCountedFromUnknownAndStatusListenersStartWithTheCurrentStatus) {
  FakeScheduler time;
  HealthServer server(200);
  auto service = ConnectivityService::create(std::make_shared<SupabaseBackend>(time, BackendConfig{server.url(), "k"}),
                                             nullptr, time);
  std::vector<ConnectionStatus> seen;
  int reconnects = 0;
  auto statuses = service->statusStream().listen([&](const ConnectionStatus& s) { seen.push_back(s); });
  auto reconnected = service->onReconnect().listen([&](const std::monostate&) { ++reconnects; });
  ASSERT_TRUE(::grv::spinUntil([&] { return service->isOnline(); }));
  EXPECT_EQ(seen, (std::vector<ConnectionStatus>{ConnectionStatus::unknown, ConnectionStatus::online}));
  EXPECT_EQ(reconnects, 1) << "the first answer after unknown is a reconnect";

  // Subscribed while offline: offline at once, then online; one reconnect.
  auto embedded = embeddedBackend(time);
  embedded->setUnreachable(true);
  auto offline = ConnectivityService::create(embedded, nullptr, time);
  std::vector<ConnectionStatus> later;
  int laterReconnects = 0;
  auto s2 = offline->statusStream().listen([&](const ConnectionStatus& s) { later.push_back(s); });
  auto r2 = offline->onReconnect().listen([&](const std::monostate&) { ++laterReconnects; });
  EXPECT_EQ(later, std::vector<ConnectionStatus>{ConnectionStatus::offline});
  EXPECT_FALSE(shelltest::drive(time, offline->probe()));  // not published again
  embedded->setUnreachable(false);
  EXPECT_TRUE(shelltest::drive(time, offline->probe()));
  EXPECT_TRUE(shelltest::drive(time, offline->probe()));
  EXPECT_EQ(later, (std::vector<ConnectionStatus>{ConnectionStatus::offline, ConnectionStatus::online}));
  EXPECT_EQ(laterReconnects, 1);
  EXPECT_EQ(toString(ConnectionStatus::online), "ConnectionStatus.online");
}

TEST(ConnectivityService, EveryPlatformEventAndEveryReturnToTheForegroundWithAStaleAnswerAsksTheBackend) {
  FakeScheduler time;
  auto platform = std::make_shared<TestPlatform>();
  auto service = ConnectivityService::create(embeddedBackend(time), platform, time);
  time.advance(5s);
  platform->events.add({ConnectionType::wifi});
  EXPECT_EQ(*service->lastProbeAt(), time.now());
  time.advance(1s);
  platform->events.add({ConnectionType::wifi});  // the same kinds again: still a probe
  EXPECT_EQ(*service->lastProbeAt(), time.now());
  platform->events.addError(std::make_exception_ptr(std::runtime_error("platform")));  // ignored
  EXPECT_TRUE(service->isOnline());

  shelltest::TempPrefs prefsFile;
  AppLifecycleHandler lifecycle(prefsFile.open(), *embeddedBackend(time), time);
  lifecycle.setResumeHook([service] { spawn(service->refreshIfStale()); });
  const auto last = *service->lastProbeAt();
  time.advance(10s);
  lifecycle.didChangeAppLifecycleState(AppLifecycleState::resumed);
  EXPECT_EQ(*service->lastProbeAt(), last) << "fresh: no probe";
  time.advance(25s);
  lifecycle.didChangeAppLifecycleState(AppLifecycleState::inactive);
  EXPECT_EQ(*service->lastProbeAt(), last);
  lifecycle.didChangeAppLifecycleState(AppLifecycleState::resumed);
  EXPECT_EQ(*service->lastProbeAt(), time.now());
}

}  // namespace
}  // namespace grv
