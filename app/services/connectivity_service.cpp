#include "app/services/connectivity_service.h"

#include <algorithm>

#include "app/services/platform_connectivity.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

std::string toString(ConnectionStatus status) {
  switch (status) {
    case ConnectionStatus::unknown: return "ConnectionStatus.unknown";
    case ConnectionStatus::online: return "ConnectionStatus.online";
    case ConnectionStatus::offline: return "ConnectionStatus.offline";
  }
  return "ConnectionStatus.unknown";
}

ConnectivityService::ConnectivityService(std::shared_ptr<BackendClient> backend, Scheduler& scheduler, Options options)
    : backend_(std::move(backend)), scheduler_(scheduler), options_(std::move(options)) {
  if (options_.retryDelays.empty()) options_.retryDelays.push_back(std::chrono::seconds(60));
}

ConnectivityService::~ConnectivityService() { retryTimer_.cancel(); }

std::shared_ptr<ConnectivityService> ConnectivityService::create(std::shared_ptr<BackendClient> backend,
                                                                 std::shared_ptr<PlatformConnectivity> platform,
                                                                 Scheduler& scheduler) {
  return create(std::move(backend), std::move(platform), scheduler, Options{});
}

std::shared_ptr<ConnectivityService> ConnectivityService::create(std::shared_ptr<BackendClient> backend,
                                                                 std::shared_ptr<PlatformConnectivity> platform,
                                                                 Scheduler& scheduler, Options options) {
  auto service = std::make_shared<ConnectivityService>(std::move(backend), scheduler, std::move(options));
  if (platform) service->follow(std::move(platform));
  spawn(service->probe());
  return service;
}

void ConnectivityService::follow(std::shared_ptr<PlatformConnectivity> platform) {
  std::weak_ptr<ConnectivityService> weak = weak_from_this();
  try {
    // Whatever kinds an event reports, it only says that something changed: ask the backend.
    platformEvents_ = platform->onConnectivityChanged().listen(
        [weak](const std::vector<ConnectionType>&) {
          if (auto self = weak.lock()) spawn(self->probe());
        },
        [](std::exception_ptr) {});  // the platform's errors change nothing
  } catch (...) {
    logger().debug("ConnectivityService: platform network events unavailable: " +
                   describeException(std::current_exception()));
  }
}

Task<bool> ConnectivityService::probe() {
  auto self = shared_from_this();  // the probe applies its result to a living service
  bool answered = false;
  try {
    const int status = co_await backend_->health(options_.probeTimeout);
    logger().debug("ConnectivityService probe → HTTP " + std::to_string(status) + " (online)");
    answered = true;
  } catch (...) {
    logger().debug("ConnectivityService probe failed (offline): " + describeException(std::current_exception()));
  }
  lastProbeAt_ = scheduler_.now();
  apply(answered);
  co_return answered;
}

void ConnectivityService::apply(bool answered) {
  if (answered) {
    publish(ConnectionStatus::online);
    retryTimer_.cancel();
    retryIndex_ = 0;
    return;
  }
  publish(ConnectionStatus::offline);
  scheduleReprobe();
}

void ConnectivityService::scheduleReprobe() {
  retryTimer_.cancel();
  const Duration wait = options_.retryDelays[std::min(retryIndex_, options_.retryDelays.size() - 1)];
  ++retryIndex_;
  logger().info("ConnectivityService offline — re-probing in " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) + "s");
  std::weak_ptr<ConnectivityService> weak = weak_from_this();
  retryTimer_ = scheduler_.after(wait, [weak] {
    if (auto self = weak.lock()) spawn(self->probe());
  });
}

void ConnectivityService::publish(ConnectionStatus next) {
  if (statuses_.isClosed() || next == status_) return;
  status_ = next;
  logger().info("ConnectivityService → " + toString(next));
  const ConnectionStatus value = next;  // listeners may change status_ while it is delivered
  statuses_.add(value);
}

bool ConnectivityService::isCacheFresh() const {
  return lastProbeAt_ && scheduler_.now() - *lastProbeAt_ < options_.freshness;
}

Task<bool> ConnectivityService::isOnlineFresh() {
  if (isCacheFresh()) co_return isOnline();
  co_return co_await probe();
}

Task<void> ConnectivityService::refreshIfStale() {
  if (isCacheFresh()) co_return;
  (void)co_await probe();
}

Stream<ConnectionStatus> ConnectivityService::statusStream() const {
  std::weak_ptr<const ConnectivityService> weak = weak_from_this();
  return Stream<ConnectionStatus>([weak](Sink<ConnectionStatus> sink) {
    auto self = weak.lock();
    if (!self) {
      auto state = std::make_shared<Subscription::State>();
      state->active = false;
      if (sink.done) sink.done();
      return Subscription(state);
    }
    const ConnectionStatus current = self->status_;
    if (sink.data) sink.data(current);
    return self->statuses_.stream().listen(std::move(sink));
  });
}

Stream<std::monostate> ConnectivityService::onReconnect() const {
  auto previous = std::make_shared<ConnectionStatus>(status_);
  return statuses_.stream()
      .where([previous](const ConnectionStatus& next) {
        const bool reconnected = *previous != ConnectionStatus::online && next == ConnectionStatus::online;
        *previous = next;
        return reconnected;
      })
      .map([](const ConnectionStatus&) { return std::monostate{}; });
}

}  // namespace grv
