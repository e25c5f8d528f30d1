#include "app/4_infrastructure/daos/table_statements.h"

namespace grv::db {

namespace {
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// The statement text only ever contains names that the table declares.
DbResult<void> checkNames(const TableBase& table, const ColumnValues& values) {
  for (const auto& [name, v] : values.entries) {
    if (name == "rowid") continue;
    if (!table.columnBySqlName(name))
      return fail(DbError::of(DbError::Kind::misuse, "Table " + table.actualTableName() + " has no column " + name));
  }
  return {};
}

std::string insertSql(const TableBase& table, const ColumnValues& values, const char* verb) {
  std::string sql = std::string(verb) + " INTO " + quoted(table.actualTableName());
  if (values.entries.empty()) return sql + " DEFAULT VALUES";
  std::string cols, marks;
  for (std::size_t i = 0; i < values.entries.size(); ++i) {
    cols += (i ? ", " : "") + quoted(values.entries[i].first);
    marks += i ? ", ?" : "?";
  }
  return sql + " (" + cols + ") VALUES (" + marks + ")";
}

std::vector<Value> params(const ColumnValues& values) {
  std::vector<Value> out;
  out.reserve(values.entries.size());
  for (const auto& e : values.entries) out.push_back(e.second);
  return out;
}
}  // namespace

DbResult<std::int64_t> insertValues(sqlite::Connection& c, const TableBase& table, const ColumnValues& values,
                                    InsertMode mode) {
  if (auto ok = checkNames(table, values); !ok) return fail(ok.error());
  const char* verb = mode == InsertMode::orReplace ? "INSERT OR REPLACE"
                     : mode == InsertMode::orIgnore ? "INSERT OR IGNORE"
                                                    : "INSERT";
  if (auto r = c.execute(insertSql(table, values, verb), params(values)); !r) return fail(r.error());
  return c.lastInsertRowId();
}

DbResult<std::int64_t> upsertValues(sqlite::Connection& c, const TableBase& table, const ColumnValues& values) {
  if (auto ok = checkNames(table, values); !ok) return fail(ok.error());
  auto key = table.primaryKey();
  if (key.empty()) return insertValues(c, table, values);
  std::string sql = insertSql(table, values, "INSERT");
  std::string target;
  for (std::size_t i = 0; i < key.size(); ++i) target += (i ? ", " : "") + quoted(key[i]->name);
  std::string set;
  for (const auto& [name, v] : values.entries) {
    if (name == "rowid") continue;
    set += (set.empty() ? "" : ", ") + quoted(name) + " = \"excluded\"." + quoted(name);
  }
  sql += " ON CONFLICT (" + target + ") DO " + (set.empty() ? std::string("NOTHING") : "UPDATE SET " + set);
  if (auto r = c.execute(sql, params(values)); !r) return fail(r.error());
  return c.lastInsertRowId();
}

DbResult<int> updateValues(sqlite::Connection& c, const TableBase& table, const ColumnValues& values,
                           const std::string& where, const std::vector<Value>& whereParams) {
  if (auto ok = checkNames(table, values); !ok) return fail(ok.error());
  if (values.entries.empty()) return 0;
  std::string sql = "UPDATE " + quoted(table.actualTableName()) + " SET ";
  for (std::size_t i = 0; i < values.entries.size(); ++i)
    sql += (i ? ", " : "") + quoted(values.entries[i].first) + " = ?";
  if (!where.empty()) sql += " WHERE " + where;
  auto all = params(values);
  all.insert(all.end(), whereParams.begin(), whereParams.end());
  if (auto r = c.execute(sql, all); !r) return fail(r.error());
  return c.changes();
}

DbResult<int> deleteWhere(sqlite::Connection& c, const TableBase& table, const std::string& where,
                          const std::vector<Value>& whereParams) {
  std::string sql = "DELETE FROM " + quoted(table.actualTableName());
  if (!where.empty()) sql += " WHERE " + where;
  if (auto r = c.execute(sql, whereParams); !r) return fail(r.error());
  return c.changes();
}

std::string selectAllSql(const TableBase& table, const std::string& where) {
  std::string cols;
  for (const auto& col : table.columns()) cols += (cols.empty() ? "" : ", ") + quoted(col.name);
  std::string sql = "SELECT " + cols + " FROM " + quoted(table.actualTableName());
  if (!where.empty()) sql += " WHERE " + where;
  return sql;
}

}  // namespace grv::db
