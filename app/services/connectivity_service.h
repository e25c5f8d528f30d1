#pragma once
// ConnectivityService: the app's one answer to "are we online?". It does not trust the
// platform's network type; it asks the backend itself with a short probe (the backend client's
// health call, 3 s) and publishes a three-valued ConnectionStatus.
//
// - Each probe that gets any answer (401 and 503 included) means online; no answer in time, a
//   refused connection or a failed name lookup means offline. A probe never throws.
// - While offline, it probes again by itself after 15 s, 30 s, then every 60 s; an answer
//   resets that series. While online, nothing probes on its own: a platform network event, an
//   explicit probe(), isOnlineFresh() or refreshIfStale() with a stale result does.
// - The result of the last completed probe counts as current for 30 s (isCacheFresh).
// - Every platform network event starts a probe (no debounce).
// Probes may overlap; each applies its result when it ends, so the last to end decides.
// Everything runs on the event loop; timers run on the scheduler.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/time/date_time.h"

namespace grv {

class BackendClient;
class PlatformConnectivity;

enum class ConnectionStatus { unknown, online, offline };
std::string toString(ConnectionStatus status);  // "ConnectionStatus.online"

class ConnectivityService : public std::enable_shared_from_this<ConnectivityService> {
 public:
  struct Options {
    Duration freshness = std::chrono::seconds(30);
    Duration probeTimeout = std::chrono::seconds(3);
    std::vector<Duration> retryDelays = {std::chrono::seconds(15), std::chrono::seconds(30), std::chrono::seconds(60)};
  };

  // Makes the service, follows the platform's network events (when a platform is given; a
  // failure to listen is ignored) and starts the first probe without waiting for it.
  static std::shared_ptr<ConnectivityService> create(std::shared_ptr<BackendClient> backend,
                                                     std::shared_ptr<PlatformConnectivity> platform,
                                                     Scheduler& scheduler = grv::scheduler());
  static std::shared_ptr<ConnectivityService> create(std::shared_ptr<BackendClient> backend,
                                                     std::shared_ptr<PlatformConnectivity> platform,
                                                     Scheduler& scheduler, Options options);
  ~ConnectivityService();
  ConnectivityService(const ConnectivityService&) = delete;
  ConnectivityService& operator=(const ConnectivityService&) = delete;

  // The current status; unknown until the first probe ends, never unknown again after it.
  ConnectionStatus status() const { return status_; }
  // Whether the last known status is online; asks nothing of the network.
  bool isOnline() const { return status_ == ConnectionStatus::online; }
  // Runs one probe now and applies its result: true when the backend answered.
  Task<bool> probe();
  // Whether the last completed probe ended less than 30 s ago.
  bool isCacheFresh() const;
  // With a fresh result: whether the status is online (no network traffic); else probe().
  Task<bool> isOnlineFresh();
  // Probes when the last result is not fresh; else does nothing.
  Task<void> refreshIfStale();
  // For each listener: the current status first, then every change (never the same twice in a row).
  Stream<ConnectionStatus> statusStream() const;
  // One event for each change from a status other than online (unknown included) to online,
  // counted from the moment this stream is made.
  Stream<std::monostate> onReconnect() const;

  std::optional<DateTime> lastProbeAt() const { return lastProbeAt_; }
  const Options& options() const { return options_; }

  // Use create().
  ConnectivityService(std::shared_ptr<BackendClient> backend, Scheduler& scheduler, Options options);

 private:
  void follow(std::shared_ptr<PlatformConnectivity> platform);
  void apply(bool answered);
  void publish(ConnectionStatus next);
  void scheduleReprobe();

  std::shared_ptr<BackendClient> backend_;
  Scheduler& scheduler_;
  Options options_;
  ConnectionStatus status_ = ConnectionStatus::unknown;
  std::optional<DateTime> lastProbeAt_;
  TimerHandle retryTimer_;
  std::size_t retryIndex_ = 0;
  StreamController<ConnectionStatus> statuses_{true};
  Subscription platformEvents_;
};

}  // namespace grv
