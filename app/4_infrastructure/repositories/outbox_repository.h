#pragma once
// OutboxRepository: the durable queue of backend writes that are still owed, one row of the
// local table pending_ops per pending operation (pending_operations.h).
//
// - enqueue replaces a queued operation of the same kind, user and de-duplication key (its
//   payload; its count and last error reset; it keeps its place in the queue) instead of
//   queueing both; the comparison and the write are one transaction.
// - A row records who queued it: the signed-in user, or "" while nobody is. Each user replays
//   only their own rows. A row of nobody ("") is held: never replayed, not deleted, listed in
//   every user's sync sheet, where it can be removed.
// - Rows written before rows recorded their user (user_id NULL) belong to whoever was signed in
//   when the program started (the session stored then, `ownerAtStart`); the first read gives
//   them that user, or holds them ("") when nobody was. Until then they are counted and listed
//   as held, and replayed by nobody.
// - The sync sheet lists (listQueued), counts (watchPendingCount) and discards (clear) the same
//   rows: the signed-in user's own, readable or not, and the held ones; with nobody signed in,
//   none.
// - A row keeps its operation's key in a column of its own (op_key, NULL for kinds without one),
//   so that enqueue finds the row it replaces without reading payloads.
// - The queue order is created_at, then id.
// - A row whose payload cannot be read is kept (nothing stored is lost), reported once at error
//   level, skipped by replays, never replaced by enqueue, and listed for removal.
// Every statement runs on the database thread; failures come back as values.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/repositories/pending_operations.h"
#include "platform/async/completer.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/time/date_time.h"

namespace grv {

class CurrentUserId;
class Logger;

// One queued row as read back.
struct OutboxItem {
  std::int64_t id = 0;
  PendingOperationPtr operation;
  std::string payloadJson;  // as stored: the payload that a replay of this item runs
  std::int64_t attemptCount = 0;
  DateTime createdAt;
  std::optional<DateTime> lastAttemptAt;
  std::optional<std::string> lastError;
  std::optional<std::string> userId;  // who queued it
};

// One queued row as the sync sheet lists it.
struct QueuedWrite {
  std::int64_t id = 0;
  std::string opType;
  std::optional<std::string> lastError;
  bool readable = true;  // false: its payload cannot be read; it can only be removed
  bool held = false;     // no known user queued it: replayed by nobody, it can only be removed
};

class OutboxRepository : public std::enable_shared_from_this<OutboxRepository> {
 public:
  // Who was signed in when the program started (the stored session's user); none: nobody was.
  using OwnerAtStart = std::function<Task<std::optional<std::string>>()>;

  // `user` tells who is signed in (none: nobody ever is); `ownerAtStart` (none: nobody was)
  // gives the rows of earlier versions their user.
  OutboxRepository(std::shared_ptr<db::LocalDriftDatabase> database, std::shared_ptr<const CurrentUserId> user,
                   Logger* log = nullptr, OwnerAtStart ownerAtStart = {});

  // Queues the operation for the signed-in user, or replaces their queued one with the same key;
  // returns the row id.
  Task<db::DbResult<std::int64_t>> enqueue(PendingOperationPtr operation);
  // The signed-in user's rows that can be read, in queue order: what a replay runs.
  Task<db::DbResult<std::vector<OutboxItem>>> getAll();
  // What the sync sheet lists, in queue order: the signed-in user's rows (also those that cannot
  // be read) and the held rows.
  Task<db::DbResult<std::vector<QueuedWrite>>> listQueued();
  // Deletes the row.
  Task<db::DbResult<void>> remove(std::int64_t id);
  // Deletes the row only while it still holds `payloadJson` (an enqueue may have replaced the
  // payload while it was replayed); returns whether it did.
  Task<db::DbResult<bool>> removeIfUnchanged(std::int64_t id, std::string payloadJson);
  // Records one counted failure: the time, the error text and one more attempt. With a payload
  // given, only while the row still holds that payload (a newer payload has not been tried).
  Task<db::DbResult<void>> markAttemptFailed(std::int64_t id, std::string error,
                                             std::optional<std::string> payloadJson = std::nullopt);
  // Deletes what the sync sheet lists; returns how many.
  Task<db::DbResult<int>> clear();
  // The number of rows the sync sheet lists for the user signed in when listening starts, again
  // on every change of the table.
  Stream<std::int64_t> watchPendingCount();

  // Queues the operation for `user` inside the caller's transaction (replacing their queued one
  // with the same key, as enqueue does), so that it lands with the local write it belongs to or
  // not at all; returns the row id.
  static db::DbResult<std::int64_t> enqueueWithin(sqlite::Connection& c, db::LocalDriftDatabase& database,
                                                  const PendingOperation& operation,
                                                  const std::optional<std::string>& user);

  // Gives every row without a key the key of its operation (rows queued before rows kept their
  // key); a row that cannot be read keeps none.
  static db::DbResult<void> fillMissingKeys(sqlite::Connection& c);

  // The same as a step of a caller's transaction, for the signed-in user: queues the operation
  // (as enqueue does) with the local write it belongs to.
  db::InTransaction queueStep(const PendingOperation& operation) const;
  // A step of a caller's transaction that removes the signed-in user's queued row of this
  // operation while it still holds exactly its payload (a newer payload queued meanwhile stays).
  db::InTransaction unqueueStep(const PendingOperation& operation) const;
  // A step that removes the signed-in user's queued rows of this operation's kind and key, whatever
  // payload they hold (a write that will never be sent).
  db::InTransaction unqueueKeyStep(const PendingOperation& operation) const;

  // Clearing the user's data at sign-out keeps the generic records that a queued write of them
  // still needs (a clear step for the local database's client_records).
  static db::DbResult<void> clearClientRecordsNotQueued(sqlite::Connection& c);

  // The signed-in user whose rows these are (none while nobody is signed in).
  std::optional<std::string> signedInUser() const;

 private:
  // Reports each unreadable row once: "<row id>: <why>".
  void reportUnreadable(const std::vector<std::pair<std::int64_t, std::string>>& rows);
  // Gives the rows of earlier versions (no user recorded) the user signed in at the start, or
  // holds them; once per process (a failure is logged and tried again by the next read).
  Task<void> settleEarlierRows();

  std::shared_ptr<db::LocalDriftDatabase> db_;
  std::shared_ptr<const CurrentUserId> user_;
  Logger* log_;
  OwnerAtStart ownerAtStart_;
  std::shared_ptr<Completer<bool>> earlierRowsSettled_;
  std::set<std::int64_t> reportedRows_;
};

}  // namespace grv
