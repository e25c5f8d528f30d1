#include "app/4_infrastructure/datasources/client_local_data_source.h"

#include <set>

#include "app/4_infrastructure/daos/readable_rows.h"
#include "app/4_infrastructure/daos/table_statements.h"

namespace grv {

using db::DbResult;
using sqlite::Connection;

namespace {

constexpr char kRecordKey[] = "\"entity\" = ? AND \"id\" = ?";

DbResult<ClientRecord> decodeClientRecord(const db::ClientRecordRow& row) {
  auto data = parseJson(row.json);
  if (!data) return fail(db::DbError::of(db::DbError::Kind::decode, "Record " + row.entity + "/" + row.id +
                                                                         " holds text that is not JSON"));
  if (!data->is_object())
    return fail(db::DbError::of(db::DbError::Kind::decode, "Record " + row.entity + "/" + row.id +
                                                               " holds " + kindName(*data) + ", not a JSON object"));
  return ClientRecord{row.id, row.scope, std::move(*data), row.deletedAt.has_value()};
}

DbResult<void> putRecord(Connection& c, db::ClientRecordsTable& table, const std::string& entity, const std::string& id,
                         const std::string& scope, const Json& data, bool isSynced) {
  auto values = db::ClientRecordsCompanion::insert(entity, id, scope, toJsonText(data), isSynced,
                                                   std::optional<DateTime>());
  if (auto r = db::upsert(c, table, values); !r) return fail(r.error());
  return {};
}

struct RecordList {
  std::vector<ClientRecord> records;
  std::vector<std::string> skipped;
};

}  // namespace

ClientLocalDataSource::ClientLocalDataSource(std::shared_ptr<db::LocalDriftDatabase> db) : db_(std::move(db)) {}

Task<DbResult<void>> ClientLocalDataSource::put(std::string entity, std::string id, std::string scope, Json data,
                                                bool isSynced) {
  if (!data.is_object())
    co_return fail(db::DbError::of(db::DbError::Kind::invalidData,
                                   "Record " + entity + "/" + id + " must be a JSON object, not " + kindName(data)));
  auto* db = db_.get();
  auto write = [db, entity = std::move(entity), id = std::move(id), scope = std::move(scope), data = std::move(data),
                isSynced](Connection& c) { return putRecord(c, db->clientRecords(), entity, id, scope, data, isSynced); };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<std::optional<ClientRecord>>> ClientLocalDataSource::get(std::string entity, std::string id) {
  auto* db = db_.get();
  auto query = [db, entity = std::move(entity), id = std::move(id)](Connection& c)
      -> DbResult<std::optional<ClientRecord>> {
    auto rows = db::selectRows(c, db->clientRecords(), kRecordKey, {entity, id});
    if (!rows) return fail(rows.error());
    if (rows->empty()) return std::optional<ClientRecord>();
    auto record = decodeClientRecord(rows->front());
    if (!record) return fail(record.error());
    return std::optional<ClientRecord>(std::move(*record));
  };
  co_return co_await db_->connection().read(shared_from_this(), std::move(query));
}

Task<DbResult<std::vector<ClientRecord>>> ClientLocalDataSource::list(std::string entity, std::string scope) {
  auto* db = db_.get();
  auto query = [db, entity = std::move(entity), scope = std::move(scope)](Connection& c) -> DbResult<RecordList> {
    auto rows = c.select(db::selectAllSql(db->clientRecords(),
                                          "\"entity\" = ? AND \"scope\" = ? AND \"deleted_at\" IS NULL"),
                         {entity, scope});
    if (!rows) return fail(rows.error());
    auto read = db::readRows<ClientRecord>("client_records", *rows, [&](const sqlite::Row& r) -> DbResult<ClientRecord> {
      auto row = db->clientRecords().map(r);
      if (!row) return fail(row.error());
      return decodeClientRecord(*row);
    });
    return RecordList{std::move(read.rows), std::move(read.skipped)};
  };
  auto read = co_await db_->connection().read(shared_from_this(), std::move(query));
  if (!read) co_return fail(read.error());
  db::logSkippedRows(read->skipped);
  co_return std::move(read->records);
}

Task<DbResult<void>> ClientLocalDataSource::replaceScope(std::string entity, std::string scope,
                                                         std::vector<std::pair<std::string, Json>> serverRows) {
  auto* db = db_.get();
  auto write = [db, entity = std::move(entity), scope = std::move(scope),
                serverRows = std::move(serverRows)](Connection& c) -> DbResult<void> {
    auto stored = c.select("SELECT \"id\", \"is_synced\", \"deleted_at\" FROM \"client_records\" WHERE \"entity\" = ? "
                           "AND \"scope\" = ?",
                           {entity, scope});
    if (!stored) return fail(stored.error());
    std::set<std::string> kept;
    std::vector<std::string> storedIds;
    for (const auto& row : *stored) {
      auto id = row.get<std::string>("id");
      auto synced = row.get<bool>("is_synced");
      const sqlite::Value* deletedAt = row.find("deleted_at");
      if (!id || !synced) return fail(!id ? id.error() : synced.error());
      if (!*synced || (deletedAt && !sqlite::isNull(*deletedAt))) kept.insert(*id);
      storedIds.push_back(std::move(*id));
    }
    std::set<std::string> serverIds;
    for (const auto& [id, data] : serverRows) serverIds.insert(id);
    for (const auto& id : storedIds) {
      if (serverIds.contains(id) || kept.contains(id)) continue;
      if (auto r = db::deleteWhere(c, db->clientRecords(), kRecordKey, {entity, id}); !r) return fail(r.error());
    }
    for (const auto& [id, data] : serverRows) {
      if (kept.contains(id)) continue;
      if (auto r = putRecord(c, db->clientRecords(), entity, id, scope, data, true); !r) return r;
    }
    return {};
  };
  co_return co_await db_->connection().transaction(shared_from_this(), std::move(write));
}

Task<DbResult<std::vector<std::string>>> ClientLocalDataSource::idsInScope(std::string entity, std::string scope) {
  auto query = [entity = std::move(entity), scope = std::move(scope)](Connection& c) -> DbResult<std::vector<std::string>> {
    auto rows = c.select("SELECT \"id\" FROM \"client_records\" WHERE \"entity\" = ? AND \"scope\" = ?", {entity, scope});
    if (!rows) return fail(rows.error());
    std::vector<std::string> ids;
    for (const auto& row : *rows) {
      auto id = row.get<std::string>(std::size_t{0});
      if (!id) return fail(id.error());
      ids.push_back(std::move(*id));
    }
    return ids;
  };
  co_return co_await db_->connection().read(shared_from_this(), std::move(query));
}

Task<DbResult<void>> ClientLocalDataSource::softDelete(std::string entity, std::string id) {
  auto write = [entity = std::move(entity), id = std::move(id)](Connection& c) {
    return c.execute("UPDATE \"client_records\" SET \"deleted_at\" = ?, \"is_synced\" = 0 WHERE " +
                         std::string(kRecordKey),
                     {db::values::encode(DateTime::now()), entity, id});
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<void>> ClientLocalDataSource::hardDelete(std::string entity, std::string id) {
  auto write = [entity = std::move(entity), id = std::move(id)](Connection& c) {
    return c.execute("DELETE FROM \"client_records\" WHERE " + std::string(kRecordKey), {entity, id});
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

Task<DbResult<void>> ClientLocalDataSource::markSynced(std::string entity, std::string id) {
  auto write = [entity = std::move(entity), id = std::move(id)](Connection& c) {
    return c.execute("UPDATE \"client_records\" SET \"is_synced\" = 1 WHERE " + std::string(kRecordKey), {entity, id});
  };
  co_return co_await db_->connection().write(shared_from_this(), std::move(write));
}

}  // namespace grv
