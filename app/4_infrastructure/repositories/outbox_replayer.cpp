#include "app/4_infrastructure/repositories/outbox_replayer.h"

#include <algorithm>

#include "app/3_domain/core/failures/data_exceptions.h"
#include "app/services/connectivity_service.h"
#include "app/utils/network_error_classifier.h"
#include "platform/log/logger.h"
#include "platform/sqlite/database.h"

namespace grv {

std::string toString(SyncStatus status) {
  switch (status) {
    case SyncStatus::idle: return "SyncStatus.idle";
    case SyncStatus::syncing: return "SyncStatus.syncing";
    case SyncStatus::error: return "SyncStatus.error";
  }
  return "SyncStatus.idle";
}

namespace {

std::string replayDescription(const OutboxItem& item) {
  return item.operation->type() + " (id=" + std::to_string(item.id) + ", attempts=" +
         std::to_string(item.attemptCount) + ")";
}

std::string replaySeconds(Duration d) {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(d).count()) + "s";
}

// How one replay ended.
struct ReplayEnd {
  enum Kind { done, dropped, retry, unexpected } kind = done;
  std::string message;                 // the drop's or retry's message
  std::optional<std::string> cause;    // the retry's cause
  std::string text;                    // the full text of the error
  std::exception_ptr error;
};

ReplayEnd replayEndOf(std::exception_ptr error) {
  ReplayEnd end;
  if (!error) return end;
  end.error = error;
  end.text = errorText(error);
  try {
    std::rethrow_exception(error);
  } catch (const OutboxDropException& e) {
    end.kind = ReplayEnd::dropped;
    end.message = e.message();
  } catch (const OutboxRetryException& e) {
    end.kind = ReplayEnd::retry;
    end.message = e.message();
    end.cause = e.cause();
  } catch (...) {
    end.kind = ReplayEnd::unexpected;
  }
  return end;
}

}  // namespace

OutboxReplayer::OutboxReplayer(std::shared_ptr<ConnectivityService> connectivity, ServiceLocator* locator,
                               std::shared_ptr<OutboxRepository> outbox, Scheduler& scheduler, Logger* log)
    : connectivity_(std::move(connectivity)),
      locator_(locator),
      outbox_(std::move(outbox)),
      scheduler_(scheduler),
      log_(log ? log : &logger()) {}

OutboxReplayer::~OutboxReplayer() { retryTimer_.cancel(); }

void OutboxReplayer::start() {
  if (started_) return;
  started_ = true;
  log_->info("OutboxReplayer: started; queued writes are replayed whenever the connection is online");
  std::weak_ptr<OutboxReplayer> weak = weak_from_this();
  connectivitySubscription_ = connectivity_->statusStream().listen([weak](const ConnectionStatus& status) {
    if (status != ConnectionStatus::online) return;
    if (auto self = weak.lock()) self->passInBackground();
  });
}

void OutboxReplayer::userSignedIn() {
  // A pass under way may have read the queue before the user was known: it ends first, then a
  // pass that sees the user's writes.
  if (started_) passInBackground(2);
}

void OutboxReplayer::passInBackground(int passes) {
  std::weak_ptr<OutboxReplayer> weak = weak_from_this();
  spawnFn([weak, passes]() -> Task<void> {
    auto self = weak.lock();
    if (!self) co_return;
    try {
      for (int i = 0; i < passes; ++i) co_await self->processQueue();
    } catch (...) {
      self->log_->error("OutboxReplayer: pass failed", errorText(std::current_exception()));
    }
  });
}

Task<void> OutboxReplayer::processQueue() {
  auto self = shared_from_this();
  std::shared_ptr<Completer<bool>> pass = runningPass_;
  if (!pass) {
    pass = runningPass_ = std::make_shared<Completer<bool>>();
    spawnFn([self, pass]() -> Task<void> {
      std::exception_ptr failure;
      try {
        co_await self->runPass();
      } catch (...) {
        failure = std::current_exception();
      }
      if (self->runningPass_ == pass) self->runningPass_.reset();
      if (failure) {
        pass->completeError(failure);
      } else {
        pass->complete(true);
      }
    });
  }
  (void)co_await pass->future();
}

void OutboxReplayer::retrySoon() {
  if (retryTimer_.isActive()) return;
  const int n = std::clamp(backoffExponent_, 0, 16);
  Duration wait = kBackoffBase * (std::int64_t{1} << n);
  if (wait < kBackoffCap) {
    ++backoffExponent_;
  } else {
    wait = kBackoffCap;
  }
  log_->debug("OutboxReplayer: next pass in " + replaySeconds(wait));
  std::weak_ptr<OutboxReplayer> weak = weak_from_this();
  retryTimer_ = scheduler_.after(wait, [weak] {
    if (auto self = weak.lock()) self->passInBackground();
  });
}

Stream<SyncStatus> OutboxReplayer::statusStream() const {
  std::weak_ptr<const OutboxReplayer> weak = weak_from_this();
  return Stream<SyncStatus>([weak](Sink<SyncStatus> sink) {
    auto self = weak.lock();
    if (!self) {
      auto state = std::make_shared<Subscription::State>();
      state->active = false;
      if (sink.done) sink.done();
      return Subscription(state);
    }
    const SyncStatus current = self->status_;
    if (sink.data) sink.data(current);
    return self->statuses_.stream().listen(std::move(sink));
  });
}

void OutboxReplayer::publish(SyncStatus next) {
  if (next == status_) return;
  status_ = next;
  const SyncStatus value = next;
  statuses_.add(value);
}

Task<void> OutboxReplayer::runPass() {
  auto read = co_await outbox_->getAll();
  if (!read) throw sqlite::DbException(read.error());
  const std::vector<OutboxItem> items = std::move(*read);
  if (items.empty()) {
    publish(SyncStatus::idle);
    co_return;
  }
  publish(SyncStatus::syncing);
  if (!connectivity_->isOnline() && !co_await connectivity_->probe()) {
    publish(SyncStatus::idle);
    co_return;
  }
  log_->info("OutboxReplayer: draining " + std::to_string(items.size()) + " queued ops");
  bool hadError = false;
  bool backendDown = false;
  const std::optional<std::string> user = outbox_->signedInUser();
  for (const OutboxItem& item : items) {
    if (!connectivity_->isOnline()) {
      log_->debug("OutboxReplayer: connection lost; the remaining ops wait for the next pass");
      break;
    }
    if (outbox_->signedInUser() != user) {
      log_->debug("OutboxReplayer: the signed-in user changed; the remaining ops wait for their user");
      break;
    }
    const std::string description = replayDescription(item);
    std::exception_ptr failure;
    try {
      Task<void> replay = item.operation->execute(ReplayContext{locator_, item.userId});
      co_await std::move(replay);
    } catch (...) {
      failure = std::current_exception();
    }
    const ReplayEnd end = replayEndOf(failure);

    if (end.kind == ReplayEnd::done || end.kind == ReplayEnd::dropped) {
      auto removed = co_await outbox_->removeIfUnchanged(item.id, item.payloadJson);
      if (!removed) {
        log_->error("OutboxReplayer: could not remove " + description, removed.error().toString());
        hadError = true;
      }
      if (end.kind == ReplayEnd::done) {
        log_->debug("OutboxReplayer: ✅ " + description);
      } else {
        log_->debug("OutboxReplayer: 🗑 dropped " + description + ": " + end.message);
        log_->debug("OutboxReplayer: dropped payload " + item.payloadJson);
      }
      continue;
    }

    // A retry is judged by its cause, or by itself when it has none.
    const std::string subject = end.kind == ReplayEnd::retry && end.cause ? *end.cause : end.text;
    const bool localFault = end.kind == ReplayEnd::retry ? isOutboxLocalFault(subject) : isOutboxLocalFault(end.error);
    hadError = true;
    if (localFault) {
      log_->debug("OutboxReplayer: ⏸ local fault on " + description + ": " + end.text + " — attempt NOT counted");
      continue;
    }
    if (isOutboxBackendOutage(subject)) {
      backendDown = true;
      log_->debug("OutboxReplayer: ⏸ backend unavailable for " + description + ": " + end.text +
                  " — attempt NOT counted");
      continue;
    }

    if (end.kind == ReplayEnd::retry) {
      auto marked = co_await outbox_->markAttemptFailed(item.id, end.text, item.payloadJson);
      if (!marked) log_->error("OutboxReplayer: could not count the attempt of " + description, marked.error().toString());
      if (item.attemptCount + 1 < kMaxAttempts) {
        log_->debug("OutboxReplayer: ⏸ retry " + description + ": " + end.text);
        continue;
      }
      auto removed = co_await outbox_->removeIfUnchanged(item.id, item.payloadJson);
      if (!removed) log_->error("OutboxReplayer: could not remove " + description, removed.error().toString());
      const std::string giveUp = "OutboxReplayer: ❌ giving up on " + description + " after " +
                                 std::to_string(kMaxAttempts) + " attempts — payload dropped: " + end.message;
      if (!isNetworkError(subject) && !isNetworkError(giveUp)) {
        log_->error(giveUp, subject);
      } else {
        log_->debug(giveUp);
      }
      log_->debug("OutboxReplayer: dropped payload " + item.payloadJson);
      continue;
    }

    // Unexpected: counted, never removed by itself, reported once per row.
    const bool reportedBefore = reportedUnexpected_.contains(item.id) || item.lastError == end.text;
    auto marked = co_await outbox_->markAttemptFailed(item.id, end.text, item.payloadJson);
    if (!marked) log_->error("OutboxReplayer: could not count the attempt of " + description, marked.error().toString());
    const std::string unexpected = "OutboxReplayer: unexpected failure on " + description;
    if (!reportedBefore && !isNetworkError(end.text) && !isNetworkError(unexpected)) {
      reportedUnexpected_.insert(item.id);
      log_->error(unexpected, end.text);
    } else {
      log_->debug(unexpected + ": " + end.text);
    }
  }
  if (backendDown) {
    retrySoon();
  } else {
    backoffExponent_ = 0;
  }
  log_->info(std::string("OutboxReplayer: pass ended ") + (hadError ? "with failures" : "cleanly"));
  publish(hadError ? SyncStatus::error : SyncStatus::idle);
}

}  // namespace grv
