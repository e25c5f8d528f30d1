#pragma once
// Reading the records of a joined select. A table on the optional side of an outer join had no
// matching row when every one of its columns is NULL in a result row: it gives no record for
// that row, instead of the null-value error that `map` reports for a NULL in a required column.
#include <optional>
#include <string>
#include <type_traits>

#include "app/4_infrastructure/daos/local_table.h"
#include "platform/sqlite/connection.h"

namespace grv::db {

// The result columns of `table` as a joined select names them, for the select list:
// "<table>"."<column>" AS "<table>.<column>", every column in declaration order.
std::string prefixedColumns(const TableBase& table);

// The record of `table` in `data` (its columns under tablePrefix + "." + SQL name, or bare
// without a prefix, as `map` reads them), or std::nullopt when all of them are NULL or missing.
// A row that holds some of the table's values is read by `map`, errors included.
template <class Table>
auto mapOrNull(const Table& table, const sqlite::Row& data, std::optional<std::string> tablePrefix = std::nullopt)
    -> sqlite::DbResult<std::optional<typename std::remove_cvref_t<decltype(table.map(data))>::value_type>> {
  using Record = typename std::remove_cvref_t<decltype(table.map(data))>::value_type;
  const std::string keyPrefix = tablePrefix ? *tablePrefix + "." : std::string();
  bool anyValue = false;
  for (const auto& column : table.columns()) {
    const sqlite::Value* v = data.find(keyPrefix + column.name);
    if (v && !sqlite::isNull(*v)) {
      anyValue = true;
      break;
    }
  }
  if (!anyValue) return std::optional<Record>();
  auto record = table.map(data, std::move(tablePrefix));
  if (!record) return fail(record.error());
  return std::optional<Record>(std::move(*record));
}

}  // namespace grv::db
