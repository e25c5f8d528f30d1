#pragma once
// Database: one SQLite connection on a thread of its own. Every statement runs there, one
// after the other; the event loop awaits the result as a Task and never blocks on SQLite.
//
//   auto rows = co_await db.read(sqlite::noOwner, [](sqlite::Connection& c) { return c.select("SELECT ..."); });
//
// The callable runs on the database thread and returns a DbResult<T>; the Task resumes on the
// loop with that result. A caller that belongs to an object passes it first, so that the object
// lives until the caller has been resumed:
//
//   auto rows = co_await db.read(shared_from_this(), std::move(query));
//
// After every committed write the tables it touched are announced on tableChanges(), and
// watched queries read again when a table they depend on changed.
//
// The file is opened at the first call, not at construction; an open that fails is reported
// to that call and tried again at the next. The file and the -wal, -shm and journal files beside
// it are readable by their owner alone (mode 0600 whatever the umask; a file of an earlier
// install is fixed at the open; platform/prefs/owner_only.h). Opening sets write-ahead logging and the busy
// time-out, runs the set-up hook, then creates or upgrades the schema to `schemaVersion`. A file
// that a newer release wrote (a higher version) is opened as it is and named in a warning.
//
// Inline mode runs every call at once on the calling thread (tests without threads).
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/sqlite/connection.h"

namespace grv::sqlite {

struct Schema {
  int version = 0;
  // Makes a new file (stored version 0).
  std::function<DbResult<void>(Connection&)> onCreate;
  // Brings a file from `from` (1 .. version-1) to `to`.
  std::function<DbResult<void>(Connection&, int from, int to)> onUpgrade;
};

struct DatabaseOptions {
  std::string path = ":memory:";
  bool inlineMode = false;
  int busyTimeoutMs = 5000;
  bool writeAheadLog = true;
  Schema schema;
  // Runs after the pragmas on every open, before the schema steps.
  std::function<DbResult<void>(Connection&)> onOpen;
  // Where announcements and watched re-reads are scheduled; default: the process scheduler.
  Scheduler* scheduler = nullptr;
};

namespace detail {

// Shared between the Database object, its thread and pending calls.
class DatabaseCore : public std::enable_shared_from_this<DatabaseCore> {
 public:
  using Work = std::function<void(Connection*, const DbError*)>;

  explicit DatabaseCore(DatabaseOptions options);
  ~DatabaseCore();

  void start();
  // Queues work; `done` then runs on the loop. Returns false when the work ran at once (inline
  // mode, or closed: then it got the closed error) and `done` will not be called.
  bool submit(Work work, std::function<void()> done);
  void close();
  bool isClosed() const;
  Stream<std::set<std::string>> tableChanges() const { return changes_.stream(); }
  Scheduler& scheduler() const { return *scheduler_; }

 private:
  void threadMain();
  void runJob(Work& work);
  void announce(std::set<std::string> tables);
  // Runs fn on the loop: at once in inline mode, else posted there.
  void onLoop(std::function<void()> fn);
  DbResult<void> openNow();

  DatabaseOptions options_;
  Scheduler* scheduler_;
  std::unique_ptr<Connection> conn_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<Work, std::function<void()>>> queue_;
  bool closing_ = false;
  bool closed_ = false;
  std::thread thread_;
  StreamController<std::set<std::string>> changes_{true};
};

// Held as a named local of the awaiting coroutine (a temporary inside co_await is destroyed
// twice by g++ 12).
template <class R>
struct JobAwaiter {
  JobAwaiter(std::shared_ptr<DatabaseCore> c, std::shared_ptr<const void> o, std::function<R(Connection&)> f)
      : core(std::move(c)), owner(std::move(o)), fn(std::move(f)) {}
  std::shared_ptr<DatabaseCore> core;
  std::shared_ptr<const void> owner;
  std::function<R(Connection&)> fn;
  std::optional<R> result;

  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) {
    return core->submit(
        [this](Connection* c, const DbError* e) {
          if (e) {
            result.emplace(std::unexpected(*e));
            return;
          }
          try {
            result.emplace(fn(*c));
          } catch (const std::exception& ex) {
            result.emplace(std::unexpected(DbError::of(DbError::Kind::misuse, ex.what())));
          } catch (...) {
            result.emplace(std::unexpected(DbError::of(DbError::Kind::misuse, "unknown error")));
          }
        },
        // The owner stays referenced until the caller, resumed here, reaches its next
        // suspension or its end.
        [h, keep = owner] { h.resume(); });
  }
  R await_resume() { return std::move(*result); }
};

}  // namespace detail

// The explicit form for a call that belongs to no object: `db.read(noOwner, fn)`.
struct NoOwner {};
inline constexpr NoOwner noOwner{};

class Database {
 public:
  explicit Database(DatabaseOptions options);
  ~Database();  // closes
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs fn(Connection&) -> DbResult<T> on the database thread. A failure thrown by fn comes
  // back as a misuse error.
  // Code that belongs to no object (a free function, a test) says so with `noOwner`; a member
  // coroutine passes its owner, so that it is never resumed into freed memory.
  template <class F, class R = std::invoke_result_t<F, Connection&>>
  Task<R> read(NoOwner, F fn) {
    return run<R>(core_, nullptr, std::move(fn));
  }
  // The same, for a caller that belongs to `owner` (pass shared_from_this()): the call keeps
  // its owner alive until the caller has been resumed with the result and has reached its next
  // suspension or its end, so an owner whose last other reference goes while the call waits is
  // never resumed into freed memory; it is destroyed after that step instead.
  template <class F, class R = std::invoke_result_t<F, Connection&>>
  Task<R> read(std::shared_ptr<const void> owner, F fn) {
    return run<R>(core_, std::move(owner), std::move(fn));
  }
  // Same as read; the name tells the reader that fn writes.
  template <class F, class R = std::invoke_result_t<F, Connection&>>
  Task<R> write(NoOwner, F fn) {
    return run<R>(core_, nullptr, std::move(fn));
  }
  template <class F, class R = std::invoke_result_t<F, Connection&>>
  Task<R> write(std::shared_ptr<const void> owner, F fn) {
    return run<R>(core_, std::move(owner), std::move(fn));
  }
  // fn inside one transaction: all of its writes land, or none (an error result rolls back).
  template <class F, class R = std::invoke_result_t<F, Connection&>>
  Task<R> transaction(NoOwner, F fn) {
    return run<R>(core_, nullptr, [fn = std::move(fn)](Connection& c) mutable { return c.transaction(fn); });
  }
  template <class F, class R = std::invoke_result_t<F, Connection&>>
  Task<R> transaction(std::shared_ptr<const void> owner, F fn) {
    return run<R>(core_, std::move(owner), [fn = std::move(fn)](Connection& c) mutable { return c.transaction(fn); });
  }

  // The tables each committed write touched, announced on the loop after the commit.
  Stream<std::set<std::string>> tableChanges() const { return core_->tableChanges(); }

  // A stream that runs `query` when listened to and again whenever one of `tables` changed
  // (changes to other tables are ignored). Announcements that arrive while a read is queued or
  // running are folded into one further read. An error result of the query reaches the
  // listener's error handler as a DbException, a failure it throws as itself; without an error
  // handler both go to the unhandled-failure handler (task.h), as does a failure thrown by the
  // listener. The stream stays open. The query and the listener are released on the loop.
  template <class T>
  Stream<T> watch(std::set<std::string> tables, std::function<DbResult<T>(Connection&)> query);

  // Waits for queued work to finish, stops the thread and closes the connection. Calls made
  // afterwards get the closed error. Safe to call twice.
  void close();
  bool isClosed() const { return core_->isClosed(); }

 private:
  // Not a coroutine itself: g++ 12 mishandles closures taken by value as coroutine parameters,
  // so the callable is type-erased first.
  template <class R, class F>
  static Task<R> run(std::shared_ptr<detail::DatabaseCore> core, std::shared_ptr<const void> owner, F fn) {
    return runErased<R>(std::move(core), std::move(owner), std::function<R(Connection&)>(std::move(fn)));
  }
  template <class R>
  static Task<R> runErased(std::shared_ptr<detail::DatabaseCore> core, std::shared_ptr<const void> owner,
                           std::function<R(Connection&)> fn) {
    detail::JobAwaiter<R> job(std::move(core), std::move(owner), std::move(fn));
    co_return co_await job;
  }

  std::shared_ptr<detail::DatabaseCore> core_;
};

class DbException : public std::runtime_error {
 public:
  explicit DbException(DbError e) : std::runtime_error(e.toString()), error_(std::move(e)) {}
  const DbError& error() const { return error_; }

 private:
  DbError error_;
};

namespace detail {

// Hands a failure to the listener's error handler, or to the unhandled-failure handler.
template <class T>
void deliverError(const Sink<T>& sink, std::exception_ptr e) {
  if (!sink.error) {
    reportUnhandledTaskError(std::move(e), "stream without error handler");
    return;
  }
  try {
    sink.error(std::move(e));
  } catch (...) {
    reportUnhandledTaskError(std::current_exception(), "stream listener");
  }
}

}  // namespace detail

template <class T>
Stream<T> Database::watch(std::set<std::string> tables, std::function<DbResult<T>(Connection&)> query) {
  using Query = std::function<DbResult<T>(Connection&)>;
  std::weak_ptr<detail::DatabaseCore> weakCore = core_;
  // Shared with the jobs so that whatever it holds is released on the loop, never on the
  // database thread (which drops its job before handing the result back).
  auto sharedQuery = std::make_shared<const Query>(std::move(query));
  return Stream<T>([weakCore, tables, sharedQuery](Sink<T> sink) -> Subscription {
    struct Watcher {
      Sink<T> sink;
      bool active = true;
      bool running = false;  // a read is queued or running
      bool dirty = false;    // a change arrived meanwhile
      TimerHandle pending;
      Subscription changes;
    };
    // What one read gives: the query's result, or the failure it threw.
    struct Outcome {
      std::optional<DbResult<T>> result;
      std::exception_ptr thrown;
    };
    auto w = std::make_shared<Watcher>();
    w->sink = std::move(sink);
    auto state = std::make_shared<Subscription::State>();
    auto core = weakCore.lock();
    if (!core || core->isClosed()) {
      state->active = false;
      if (w->sink.done) {
        try {
          w->sink.done();
        } catch (...) {
          reportUnhandledTaskError(std::current_exception(), "stream listener");
        }
      }
      return Subscription(state);
    }

    // Only the subscription holds the watcher and `run`: callers lock them for as long as they
    // use them, so a listener may cancel from inside its callback.
    auto run = std::make_shared<std::function<void()>>();
    std::weak_ptr<Watcher> weakW = w;
    std::weak_ptr<std::function<void()>> weakRun = run;
    auto deliver = [weakW, weakRun](Outcome& out) {
      auto w2 = weakW.lock();
      if (!w2 || !w2->active) return;
      w2->running = false;
      if (out.thrown) {
        detail::deliverError(w2->sink, out.thrown);
      } else if (out.result && *out.result) {
        if (w2->sink.data) {
          try {
            w2->sink.data(**out.result);
          } catch (...) {
            reportUnhandledTaskError(std::current_exception(), "stream listener");
          }
        }
      } else if (out.result) {
        detail::deliverError(w2->sink, std::make_exception_ptr(DbException(out.result->error())));
      }
      if (w2->active && w2->dirty) {
        w2->dirty = false;
        if (auto again = weakRun.lock()) (*again)();
      }
    };
    *run = [weakW, weakCore, sharedQuery, deliver] {
      auto w2 = weakW.lock();
      auto c = weakCore.lock();
      if (!w2 || !w2->active || !c) return;
      w2->running = true;
      auto out = std::make_shared<Outcome>();
      const bool queued = c->submit(
          [out, sharedQuery](Connection* conn, const DbError* e) {
            if (e) {
              out->result.emplace(std::unexpected(*e));
              return;
            }
            try {
              out->result.emplace((*sharedQuery)(*conn));
            } catch (...) {
              out->thrown = std::current_exception();
            }
          },
          [deliver, out, sharedQuery] { deliver(*out); });
      if (!queued) deliver(*out);
    };
    w->changes = core->tableChanges().listen([weakW, weakRun, tables, weakCore](const std::set<std::string>& changed) {
      auto w2 = weakW.lock();
      auto c = weakCore.lock();
      if (!w2 || !w2->active || !c) return;
      bool relevant = false;
      for (const auto& t : changed) relevant = relevant || tables.contains(t);
      if (!relevant) return;
      if (w2->running) {
        w2->dirty = true;
        return;
      }
      if (w2->pending.isActive()) return;  // a read is already scheduled for this turn
      w2->pending = c->scheduler().post([weakRun] {
        if (auto r = weakRun.lock()) (*r)();
      });
    });
    state->onCancel = [w, run] {
      w->active = false;
      w->pending.cancel();
      w->changes.cancel();
    };
    (*run)();
    return Subscription(state);
  });
}

}  // namespace grv::sqlite
