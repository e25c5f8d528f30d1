#pragma once
// Statements built from table objects and column values. Table and column names come from the
// table declarations, values are always bound parameters. Every insert and update runs the
// table's integrity check first and writes nothing when it fails.
#include <string>
#include <vector>

#include "app/4_infrastructure/daos/local_table.h"

namespace grv::db {

enum class InsertMode { plain, orReplace, orIgnore };

// INSERT [OR REPLACE|OR IGNORE] INTO "t" (...) VALUES (...); returns the new row id.
DbResult<std::int64_t> insertValues(sqlite::Connection& c, const TableBase& table, const ColumnValues& values,
                                    InsertMode mode = InsertMode::plain);
// INSERT ... ON CONFLICT (<primary key>) DO UPDATE SET each written column to the proposed
// ("excluded") value; returns the row id.
DbResult<std::int64_t> upsertValues(sqlite::Connection& c, const TableBase& table, const ColumnValues& values);
// UPDATE "t" SET ... WHERE <where>; returns the number of rows changed. `where` is SQL written
// by the caller with ? placeholders for `params`.
DbResult<int> updateValues(sqlite::Connection& c, const TableBase& table, const ColumnValues& values,
                           const std::string& where, const std::vector<Value>& params);
DbResult<int> deleteWhere(sqlite::Connection& c, const TableBase& table, const std::string& where,
                          const std::vector<Value>& params);
// SELECT <all columns> FROM "t" [WHERE ...]
std::string selectAllSql(const TableBase& table, const std::string& where = {});

template <class Table, class V>
DbResult<std::int64_t> insert(sqlite::Connection& c, const Table& table, const V& rowOrCompanion,
                              InsertMode mode = InsertMode::plain) {
  auto values = rowOrCompanion.toColumns();
  if (auto check = table.validateIntegrity(values, true); !check.isValid())
    return fail(check.toError(rowOrCompanion.toString()));
  return insertValues(c, table, values, mode);
}

template <class Table, class V>
DbResult<std::int64_t> upsert(sqlite::Connection& c, const Table& table, const V& rowOrCompanion) {
  auto values = rowOrCompanion.toColumns();
  if (auto check = table.validateIntegrity(values, true); !check.isValid())
    return fail(check.toError(rowOrCompanion.toString()));
  return upsertValues(c, table, values);
}

template <class Table, class V>
DbResult<int> update(sqlite::Connection& c, const Table& table, const V& rowOrCompanion, const std::string& where,
                     const std::vector<Value>& params) {
  auto values = rowOrCompanion.toColumns();
  if (auto check = table.validateIntegrity(values, false); !check.isValid())
    return fail(check.toError(rowOrCompanion.toString()));
  return updateValues(c, table, values, where, params);
}

template <class Table>
DbResult<std::vector<typename Table::RowType>> selectRows(sqlite::Connection& c, const Table& table,
                                                          const std::string& where = {},
                                                          const std::vector<Value>& params = {}) {
  return c.selectMapped(selectAllSql(table, where), params, [&](const sqlite::Row& r) { return table.map(r); });
}

}  // namespace grv::db
