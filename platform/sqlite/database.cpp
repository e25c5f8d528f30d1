#include "platform/sqlite/database.h"

#include "platform/async/background_executor.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/log/logger.h"
#include "platform/prefs/owner_only.h"

namespace grv::sqlite {
namespace detail {

namespace {
// Runs fn on the thread of the Qt application object (the event loop).
void postToLoop(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    // Without an event loop there is nothing to hand the result to; run it where we are.
    fn();
    return;
  }
  grv::detail::postToLoop(std::move(fn));
}
}  // namespace

DatabaseCore::DatabaseCore(DatabaseOptions options)
    : options_(std::move(options)), scheduler_(options_.scheduler ? options_.scheduler : &grv::scheduler()) {}

DatabaseCore::~DatabaseCore() { close(); }

void DatabaseCore::start() {
  if (options_.inlineMode) return;
  thread_ = std::thread([this] { threadMain(); });
}

bool DatabaseCore::isClosed() const {
  std::lock_guard lock(mutex_);
  return closed_ || closing_;
}

DbResult<void> DatabaseCore::openNow() {
  // Readable by the owner alone, also the -wal and -shm files that SQLite makes in the mode of
  // the database file. A file that cannot be fixed is still opened: the data stays usable.
  if (auto ownerOnly = makeDatabaseFilesOwnerOnly(options_.path); !ownerOnly) {
    const std::string line = "Other accounts may open the local database " + options_.path;
    onLoop([line, why = ownerOnly.error()] { logger().warning(line, why); });
  }
  auto c = Connection::open(options_.path, OpenOptions{options_.busyTimeoutMs, options_.writeAheadLog});
  if (!c) return fail(c.error());
  Connection& conn = **c;
  if (options_.onOpen) {
    if (auto r = options_.onOpen(conn); !r) return r;
  }
  const Schema& schema = options_.schema;
  if (schema.version > 0) {
    auto current = conn.userVersion();
    if (!current) return fail(current.error());
    if (*current > schema.version) {
      // A file from a newer release: opened as it is (its data is not touched), but statements
      // written for this schema may fail on it, so the log names the cause once.
      const std::string line = "The local database " + options_.path + " has schema version " +
                               std::to_string(*current) + ", newer than the version " +
                               std::to_string(schema.version) +
                               " this release knows (a newer release wrote it); writes may fail";
      onLoop([line] { logger().warning(line); });
    }
    if (*current < schema.version) {
      const int from = *current;
      auto steps = conn.transaction([&](Connection& tx) -> DbResult<void> {
        if (from == 0) {
          if (schema.onCreate) {
            if (auto r = schema.onCreate(tx); !r) return r;
          }
        } else if (schema.onUpgrade) {
          if (auto r = schema.onUpgrade(tx, from, schema.version); !r) return r;
        }
        return tx.setUserVersion(schema.version);
      });
      if (!steps) return steps;
    }
    // Schema work is not announced as a data change.
    conn.takeCommittedChanges();
  }
  conn_ = std::move(*c);
  return {};
}

void DatabaseCore::runJob(Work& work) {
  // The jobs catch their own failures; this only keeps a stray one from ending the process.
  auto guarded = [this](auto&& step) {
    try {
      step();
    } catch (...) {
      onLoop([e = std::current_exception()] { reportUnhandledTaskError(e, "database job"); });
    }
  };
  if (!conn_) {
    DbResult<void> opened;
    try {
      opened = openNow();
    } catch (const std::exception& e) {
      opened = fail(DbError::of(DbError::Kind::misuse, std::string("Opening the database failed: ") + e.what()));
    } catch (...) {
      opened = fail(DbError::of(DbError::Kind::misuse, "Opening the database failed"));
    }
    if (!opened) {
      guarded([&] { work(nullptr, &opened.error()); });
      return;
    }
  }
  guarded([&] { work(conn_.get(), nullptr); });
  if (conn_->inTransaction()) {
    // A call must not leave a transaction open: the next call would run inside it.
    conn_->executeScript("ROLLBACK;");
  }
  auto changed = conn_->takeCommittedChanges();
  if (!changed.empty()) announce(std::move(changed));
}

void DatabaseCore::announce(std::set<std::string> tables) {
  std::weak_ptr<DatabaseCore> weak = weak_from_this();
  onLoop([weak, tables = std::move(tables)] {
    if (auto core = weak.lock()) core->changes_.add(tables);
  });
}

void DatabaseCore::onLoop(std::function<void()> fn) {
  if (options_.inlineMode) {
    fn();
  } else {
    postToLoop(std::move(fn));
  }
}

bool DatabaseCore::submit(Work work, std::function<void()> done) {
  {
    std::unique_lock lock(mutex_);
    if (closed_ || closing_) {
      lock.unlock();
      const DbError closedError = DbError::of(DbError::Kind::closed, "The database is closed");
      work(nullptr, &closedError);
      return false;
    }
    if (!options_.inlineMode) {
      queue_.emplace_back(std::move(work), std::move(done));
      wake_.notify_one();
      return true;
    }
  }
  runJob(work);
  return false;
}

void DatabaseCore::threadMain() {
  for (;;) {
    std::pair<Work, std::function<void()>> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) break;  // closing and drained
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    runJob(job.first);
    // Dropped here, before the loop gets the result: what the job shares with the loop is then
    // released there, not on this thread.
    job.first = nullptr;
    postToLoop(std::move(job.second));
  }
  conn_.reset();
}

void DatabaseCore::close() {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closing_ = true;
    wake_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
  conn_.reset();
  std::lock_guard lock(mutex_);
  closed_ = true;
}

}  // namespace detail

Database::Database(DatabaseOptions options) : core_(std::make_shared<detail::DatabaseCore>(std::move(options))) {
  core_->start();
}

Database::~Database() { close(); }

void Database::close() { core_->close(); }

}  // namespace grv::sqlite
