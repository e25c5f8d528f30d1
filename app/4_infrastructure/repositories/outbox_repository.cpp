#include "app/4_infrastructure/repositories/outbox_repository.h"

#include "app/3_domain/repositories/app_status.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

using sqlite::Connection;
using sqlite::Value;

// A stored row read back: its operation, or why it cannot be read ("<kind>: <why>").
std::variant<PendingOperationPtr, std::string> outboxDecode(const std::string& type, const std::string& payloadJson) {
  auto payload = parseJson(payloadJson);
  if (!payload || !payload->is_object()) return type + ": the payload is not a JSON object";
  try {
    return PendingOperationCodec::fromMap(type, *payload);
  } catch (const std::exception& e) {
    const std::string why = e.what();
    return why.starts_with(type + ": ") ? why : type + ": " + why;
  }
}

// The rows a user replays: their own; none without a user.
std::string outboxOwnRows(const std::optional<std::string>& user, std::vector<Value>& params) {
  if (!user) return "0";
  params.emplace_back(*user);
  return "user_id = ?";
}

// The rows the sync sheet lists, counts and discards: the user's own and the held ones (queued by
// nobody, or by an earlier version whose user is not settled yet); none without a user.
std::string outboxSheetRows(const std::optional<std::string>& user, std::vector<Value>& params) {
  if (!user) return "0";
  params.emplace_back(*user);
  return "(user_id = ? OR user_id IS NULL OR user_id = '')";
}

using UnreadableRows = std::vector<std::pair<std::int64_t, std::string>>;

struct OutboxQueued {
  std::int64_t id = 0;
  bool replaced = false;
  UnreadableRows unreadable;
};

}  // namespace

OutboxRepository::OutboxRepository(std::shared_ptr<db::LocalDriftDatabase> database,
                                   std::shared_ptr<const CurrentUserId> user, Logger* log, OwnerAtStart ownerAtStart)
    : db_(std::move(database)), user_(std::move(user)), log_(log ? log : &logger()), ownerAtStart_(std::move(ownerAtStart)) {}

std::optional<std::string> OutboxRepository::signedInUser() const {
  if (!user_) return std::nullopt;
  std::string id = user_->currentUserId();
  if (id.empty()) return std::nullopt;
  return id;
}

void OutboxRepository::reportUnreadable(const UnreadableRows& rows) {
  for (const auto& [id, why] : rows) {
    if (!reportedRows_.insert(id).second) continue;
    log_->error("Outbox: queued row " + std::to_string(id) + " cannot be read; it is kept and skipped", why);
  }
}

namespace {

// Queues `payload` of `type` for `user` inside the caller's transaction, or replaces the payload
// of that user's queued row of the same type and key (its count and last error reset; it keeps
// its place in the queue), found by the key column. Kinds without a key are never replaced.
db::DbResult<OutboxQueued> outboxQueueRow(Connection& c, const db::PendingOpsTable& table, const std::string& type,
                                          const std::optional<std::string>& key, const std::string& payload,
                                          const DateTime& now, const std::optional<std::string>& user) {
  OutboxQueued out;
  if (key) {
    auto row = c.selectOne("SELECT id FROM pending_ops WHERE op_type = ? AND user_id IS ? AND op_key = ? "
                           "ORDER BY created_at, id LIMIT 1",
                           {Value(type), sqlite::toValue(user), Value(*key)});
    if (!row) return fail(row.error());
    if (*row) {
      const std::int64_t id = (*row)->get<std::int64_t>(std::size_t{0}).value_or(0);
      auto updated = c.execute(
          "UPDATE pending_ops SET payload_json = ?, attempt_count = 0, last_attempt_at = NULL, last_error = NULL "
          "WHERE id = ?",
          {Value(payload), Value(id)});
      if (!updated) return fail(updated.error());
      out.id = id;
      out.replaced = true;
      return out;
    }
  }
  db::PendingOpsCompanion row;
  row.opType = type;
  row.payloadJson = payload;
  row.createdAt = now;
  row.userId = user;
  row.opKey = key;
  auto inserted = db::insert(c, table, row);
  if (!inserted) return fail(inserted.error());
  out.id = *inserted;
  return out;
}

}  // namespace

Task<db::DbResult<std::int64_t>> OutboxRepository::enqueue(PendingOperationPtr operation) {
  // Everything about the operation is worked out before the database is touched.
  const std::string type = operation->type();
  const std::optional<std::string> key = operation->key();
  const std::string payload = toJsonText(operation->toMap());
  const DateTime now = DateTime::now();
  // Queued while nobody is signed in: a row of nobody, held.
  const std::optional<std::string> user = signedInUser().value_or("");
  const db::PendingOpsTable* table = &db_->pendingOps();
  auto work = [table, type, key, payload, now, user](Connection& c) {
    return outboxQueueRow(c, *table, type, key, payload, now, user);
  };
  auto result = co_await db_->connection().transaction(shared_from_this(), std::move(work));
  if (!result) co_return fail(result.error());
  reportUnreadable(result->unreadable);
  log_->debug(std::string(result->replaced ? "Outbox: replaced existing " : "Outbox: enqueued ") + type +
              " (id=" + std::to_string(result->id) + ")");
  const auto id = result->id;
  co_return id;
}

db::InTransaction OutboxRepository::queueStep(const PendingOperation& operation) const {
  const db::PendingOpsTable* table = &db_->pendingOps();
  // As enqueue: "" while nobody is signed in (a held row).
  return [table, type = operation.type(), key = operation.key(), payload = toJsonText(operation.toMap()),
          user = std::optional<std::string>(signedInUser().value_or(""))](Connection& c) -> db::DbResult<void> {
    auto queued = outboxQueueRow(c, *table, type, key, payload, DateTime::now(), user);
    if (!queued) return fail(queued.error());
    return {};
  };
}

db::InTransaction OutboxRepository::unqueueKeyStep(const PendingOperation& operation) const {
  return [type = operation.type(), key = operation.key(),
          user = signedInUser().value_or("")](Connection& c) -> db::DbResult<void> {
    if (!key) return {};
    return c.execute("DELETE FROM pending_ops WHERE op_type = ? AND user_id = ? AND op_key = ?",
                     {Value(type), Value(user), Value(*key)});
  };
}

db::InTransaction OutboxRepository::unqueueStep(const PendingOperation& operation) const {
  return [type = operation.type(), payload = toJsonText(operation.toMap()),
          user = signedInUser().value_or("")](Connection& c) -> db::DbResult<void> {
    return c.execute("DELETE FROM pending_ops WHERE op_type = ? AND user_id = ? AND payload_json = ?",
                     {Value(type), Value(user), Value(payload)});
  };
}

Task<db::DbResult<std::vector<OutboxItem>>> OutboxRepository::getAll() {
  co_await settleEarlierRows();
  const std::optional<std::string> user = signedInUser();
  const db::PendingOpsTable* table = &db_->pendingOps();
  struct Read {
    std::vector<OutboxItem> items;
    UnreadableRows unreadable;
  };
  auto work = [table, user](Connection& c) -> db::DbResult<Read> {
    std::vector<Value> params;
    const std::string where = outboxOwnRows(user, params) + " ORDER BY created_at, id";
    auto rows = db::selectRows(c, *table, where, params);
    if (!rows) return fail(rows.error());
    Read out;
    for (auto& row : *rows) {
      auto decoded = outboxDecode(row.opType, row.payloadJson);
      if (auto* why = std::get_if<std::string>(&decoded)) {
        out.unreadable.emplace_back(row.id, *why);
        continue;
      }
      out.items.push_back(OutboxItem{row.id, std::get<PendingOperationPtr>(std::move(decoded)), std::move(row.payloadJson),
                                     row.attemptCount, row.createdAt, row.lastAttemptAt, std::move(row.lastError),
                                     std::move(row.userId)});
    }
    return out;
  };
  auto result = co_await db_->connection().read(shared_from_this(), std::move(work));
  if (!result) co_return fail(result.error());
  reportUnreadable(result->unreadable);
  co_return std::move(result->items);
}

Task<db::DbResult<std::vector<QueuedWrite>>> OutboxRepository::listQueued() {
  co_await settleEarlierRows();
  const std::optional<std::string> user = signedInUser();
  struct Read {
    std::vector<QueuedWrite> items;
    UnreadableRows unreadable;
  };
  auto work = [user](Connection& c) -> db::DbResult<Read> {
    std::vector<Value> params;
    auto rows = c.select("SELECT id, op_type, payload_json, last_error, user_id FROM pending_ops WHERE " +
                             outboxSheetRows(user, params) + " ORDER BY created_at, id",
                         params);
    if (!rows) return fail(rows.error());
    Read out;
    for (const auto& row : *rows) {
      QueuedWrite item;
      item.id = row.get<std::int64_t>(std::size_t{0}).value_or(0);
      item.opType = row.get<std::string>(std::size_t{1}).value_or("");
      item.lastError = row.get<std::optional<std::string>>(std::size_t{3}).value_or(std::nullopt);
      const std::optional<std::string> owner = row.get<std::optional<std::string>>(std::size_t{4}).value_or(std::nullopt);
      item.held = !owner || owner->empty();
      auto decoded = outboxDecode(item.opType, row.get<std::string>(std::size_t{2}).value_or(""));
      if (auto* why = std::get_if<std::string>(&decoded)) {
        item.readable = false;
        out.unreadable.emplace_back(item.id, *why);
      }
      out.items.push_back(std::move(item));
    }
    return out;
  };
  auto result = co_await db_->connection().read(shared_from_this(), std::move(work));
  if (!result) co_return fail(result.error());
  reportUnreadable(result->unreadable);
  co_return std::move(result->items);
}

Task<void> OutboxRepository::settleEarlierRows() {
  auto self = shared_from_this();
  if (earlierRowsSettled_) {
    auto settled = earlierRowsSettled_;
    (void)co_await settled->future();
    co_return;
  }
  auto settled = earlierRowsSettled_ = std::make_shared<Completer<bool>>();
  auto count = [](Connection& c) -> db::DbResult<std::int64_t> {
    auto row = c.selectOne("SELECT COUNT(id) FROM pending_ops WHERE user_id IS NULL");
    if (!row) return fail(row.error());
    return *row ? (*row)->get<std::int64_t>(std::size_t{0}).value_or(0) : 0;
  };
  auto earlier = co_await db_->connection().read(self, std::move(count));
  if (!earlier) {
    // Until settled they stay held; the next read tries again.
    log_->error("Outbox: the queued writes of an earlier version could not be read", earlier.error().toString());
    earlierRowsSettled_.reset();
    settled->complete(false);
    co_return;
  }
  if (*earlier == 0) {
    settled->complete(true);
    co_return;
  }
  std::optional<std::string> owner;
  if (ownerAtStart_) {
    try {
      owner = co_await ownerAtStart_();
    } catch (...) {
      log_->error("Outbox: who was signed in at the start could not be read", describeException(std::current_exception()));
    }
  }
  const std::string to = owner.value_or("");
  auto give = [to](Connection& c) -> db::DbResult<int> {
    auto r = c.execute("UPDATE pending_ops SET user_id = ? WHERE user_id IS NULL", {Value(to)});
    if (!r) return fail(r.error());
    return c.changes();
  };
  auto given = co_await db_->connection().write(self, std::move(give));
  if (!given) {
    log_->error("Outbox: the queued writes of an earlier version could not be settled", given.error().toString());
    earlierRowsSettled_.reset();
    settled->complete(false);
    co_return;
  }
  log_->info("Outbox: " + std::to_string(*given) + " queued writes of an earlier version " +
             (owner ? std::string("belong to the account signed in at the start")
                    : std::string("are held: nobody was signed in at the start")));
  settled->complete(true);
}

Task<db::DbResult<void>> OutboxRepository::remove(std::int64_t id) {
  auto work = [id](Connection& c) { return c.execute("DELETE FROM pending_ops WHERE id = ?", {Value(id)}); };
  auto result = co_await db_->connection().write(shared_from_this(), std::move(work));
  if (result) log_->debug("Outbox: removed id=" + std::to_string(id));
  co_return result;
}

Task<db::DbResult<bool>> OutboxRepository::removeIfUnchanged(std::int64_t id, std::string payloadJson) {
  auto work = [id, payloadJson](Connection& c) -> db::DbResult<bool> {
    auto r = c.execute("DELETE FROM pending_ops WHERE id = ? AND payload_json = ?", {Value(id), Value(payloadJson)});
    if (!r) return fail(r.error());
    return c.changes() > 0;
  };
  auto result = co_await db_->connection().write(shared_from_this(), std::move(work));
  if (result) {
    log_->debug(*result ? "Outbox: removed id=" + std::to_string(id)
                        : "Outbox: kept id=" + std::to_string(id) + " (its payload was replaced meanwhile)");
  }
  co_return result;
}

Task<db::DbResult<void>> OutboxRepository::markAttemptFailed(std::int64_t id, std::string error,
                                                             std::optional<std::string> payloadJson) {
  const Value when = db::values::encode(DateTime::now());
  auto work = [id, error, payloadJson, when](Connection& c) {
    std::vector<Value> params{when, Value(error), Value(id)};
    std::string sql =
        "UPDATE pending_ops SET last_attempt_at = ?, last_error = ?, attempt_count = attempt_count + 1 WHERE id = ?";
    if (payloadJson) {
      sql += " AND payload_json = ?";
      params.emplace_back(*payloadJson);
    }
    return c.execute(sql, params);
  };
  auto result = co_await db_->connection().write(shared_from_this(), std::move(work));
  if (result) log_->debug("Outbox: attempt failed for id=" + std::to_string(id) + ": " + error);
  co_return result;
}

Task<db::DbResult<int>> OutboxRepository::clear() {
  co_await settleEarlierRows();
  const std::optional<std::string> user = signedInUser();
  auto work = [user](Connection& c) -> db::DbResult<int> {
    std::vector<Value> params;
    auto r = c.execute("DELETE FROM pending_ops WHERE " + outboxSheetRows(user, params), params);
    if (!r) return fail(r.error());
    return c.changes();
  };
  auto result = co_await db_->connection().write(shared_from_this(), std::move(work));
  if (result) log_->debug("Outbox: cleared " + std::to_string(*result) + " queued ops");
  co_return result;
}

Stream<std::int64_t> OutboxRepository::watchPendingCount() {
  const std::optional<std::string> user = signedInUser();
  std::function<db::DbResult<std::int64_t>(Connection&)> count = [user](Connection& c) -> db::DbResult<std::int64_t> {
    std::vector<Value> params;
    auto row = c.selectOne("SELECT COUNT(id) FROM pending_ops WHERE " + outboxSheetRows(user, params), params);
    if (!row) return fail(row.error());
    if (!*row) return std::int64_t{0};
    return (*row)->get<std::int64_t>(std::size_t{0}).value_or(0);
  };
  return db_->connection().watch<std::int64_t>({"pending_ops"}, std::move(count));
}

db::DbResult<std::int64_t> OutboxRepository::enqueueWithin(Connection& c, db::LocalDriftDatabase& database,
                                                           const PendingOperation& operation,
                                                           const std::optional<std::string>& user) {
  const std::optional<std::string> owner = user.value_or("");  // as enqueue: "" while nobody is signed in
  auto queued = outboxQueueRow(c, database.pendingOps(), operation.type(), operation.key(),
                               toJsonText(operation.toMap()), DateTime::now(), owner);
  if (!queued) return fail(queued.error());
  return queued->id;
}

db::DbResult<void> OutboxRepository::fillMissingKeys(Connection& c) {
  auto rows = c.select("SELECT id, op_type, payload_json FROM pending_ops WHERE op_key IS NULL");
  if (!rows) return fail(rows.error());
  for (const auto& row : *rows) {
    auto decoded = outboxDecode(row.get<std::string>(std::size_t{1}).value_or(""),
                                row.get<std::string>(std::size_t{2}).value_or(""));
    auto* operation = std::get_if<PendingOperationPtr>(&decoded);
    if (!operation) continue;  // unreadable: kept as it is, and reported when the outbox reads it
    const std::optional<std::string> key = (*operation)->key();
    if (!key) continue;
    if (auto r = c.execute("UPDATE pending_ops SET op_key = ? WHERE id = ?",
                           {Value(*key), Value(row.get<std::int64_t>(std::size_t{0}).value_or(0))});
        !r)
      return r;
  }
  return {};
}

db::DbResult<void> OutboxRepository::clearClientRecordsNotQueued(Connection& c) {
  return c.execute(
      "DELETE FROM client_records WHERE NOT EXISTS (SELECT 1 FROM pending_ops p WHERE p.op_type = 'clientUpsert' "
      "AND json_valid(p.payload_json) AND json_extract(p.payload_json, '$.entity') = client_records.entity "
      "AND json_extract(p.payload_json, '$.id') = client_records.id)");
}

}  // namespace grv
