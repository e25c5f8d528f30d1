#pragma once
// Reading the rows of a list leniently. A stored row that cannot be read (a value of another
// kind in a column, written by a broken or newer build) is left out of the list and named in
// one line, so that one bad row neither hides the others nor is lost: it stays stored as it is.
// The lines are collected on the database thread and logged on the loop (logSkippedRows).
#include <string>
#include <string_view>
#include <vector>

#include "app/4_infrastructure/daos/local_table.h"

namespace grv::db {

template <class R>
struct ReadableRows {
  std::vector<R> rows;
  std::vector<std::string> skipped;  // one line per row that could not be read
};

// "Skipped an unreadable row of <table> (<key column> <value>): <error>"
std::string skippedRowLine(std::string_view table, const sqlite::Row& row, std::string_view keyColumn,
                           const DbError& error);
// Logs each line at error level on the process logger. Call it on the loop.
void logSkippedRows(const std::vector<std::string>& lines);

// Reads each row with `read` (row -> DbResult<R>); rows that fail are left out and named.
template <class R, class Read>
ReadableRows<R> readRows(std::string_view table, const std::vector<sqlite::Row>& rows, Read&& read,
                         std::string_view keyColumn = "id") {
  ReadableRows<R> out;
  out.rows.reserve(rows.size());
  for (const auto& row : rows) {
    auto r = read(row);
    if (r) out.rows.push_back(std::move(*r));
    else out.skipped.push_back(skippedRowLine(table, row, keyColumn, r.error()));
  }
  return out;
}

}  // namespace grv::db
