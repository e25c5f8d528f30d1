#pragma once
// OutboxReplayer: drains the outbox (outbox_repository.h) whenever the connection is online.
//
// One pass at a time (processQueue() joins the pass in progress). A pass reads the signed-in
// user's queue once, in order, and replays each operation (pending_operations.h):
//   - done or dropped: the row is removed (only while it still holds the payload that ran; a
//     newer payload queued meanwhile stays for the next pass);
//   - a retry whose cause (or, without one, itself) is a local fault (the local database, no
//     signed-in user, no server id yet, no replay target yet) or a backend outage: nothing is
//     written, no attempt is counted;
//   - any other retry: one counted attempt with its text; at the fifth the row is removed and
//     one error event is reported (unless the error is a network error);
//   - any other failure: one counted attempt, never removed by itself; reported once per row.
// The pass stops where the connection is lost or the signed-in user changes, leaving the rest
// untouched. After a pass that met a backend outage the next pass comes after 30 s, then 60,
// 120, 240, then every 300 s; a pass without an outage resets that series.
// SyncStatus: idle, syncing while a pass with rows runs, error after a pass that met any
// failure. Everything runs on the event loop; timers on the scheduler.
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"

namespace grv {

class ConnectivityService;
class Logger;
class ServiceLocator;

enum class SyncStatus { idle, syncing, error };
std::string toString(SyncStatus status);  // "SyncStatus.idle"

class OutboxReplayer : public std::enable_shared_from_this<OutboxReplayer> {
 public:
  static constexpr int kMaxAttempts = 5;
  static constexpr Duration kBackoffBase = std::chrono::seconds(30);
  static constexpr Duration kBackoffCap = std::chrono::seconds(300);

  // `locator` is handed to every replay (the repositories are looked up there).
  OutboxReplayer(std::shared_ptr<ConnectivityService> connectivity, ServiceLocator* locator,
                 std::shared_ptr<OutboxRepository> outbox, Scheduler& scheduler = grv::scheduler(),
                 Logger* log = nullptr);
  ~OutboxReplayer();
  OutboxReplayer(const OutboxReplayer&) = delete;
  OutboxReplayer& operator=(const OutboxReplayer&) = delete;

  // Follows connectivity: a pass at every online status (at once when already online). A
  // second call does nothing.
  void start();
  // Runs one pass, or joins the pass in progress; its failure reaches the caller.
  Task<void> processQueue();
  // A pass after the current back-off delay, unless one is already scheduled.
  void retrySoon();
  // A user became signed in (a kept session is restored in the background, often after the first
  // online pass, which saw none of that user's writes): a pass now, once started.
  void userSignedIn();
  // The current status first, then every change.
  Stream<SyncStatus> statusStream() const;
  SyncStatus status() const { return status_; }

 private:
  Task<void> runPass();
  // `passes` passes one after the other, started by a timer, by connectivity or by a sign-in:
  // a failure is logged, not thrown.
  void passInBackground(int passes = 1);
  void publish(SyncStatus next);

  std::shared_ptr<ConnectivityService> connectivity_;
  ServiceLocator* locator_;
  std::shared_ptr<OutboxRepository> outbox_;
  Scheduler& scheduler_;
  Logger* log_;
  TimerHandle retryTimer_;
  int backoffExponent_ = 0;
  SyncStatus status_ = SyncStatus::idle;
  StreamController<SyncStatus> statuses_{true};
  bool started_ = false;
  Subscription connectivitySubscription_;
  std::shared_ptr<Completer<bool>> runningPass_;
  std::set<std::int64_t> reportedUnexpected_;  // rows whose unexpected failure was reported
};

}  // namespace grv
