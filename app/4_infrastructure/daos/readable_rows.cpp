#include "app/4_infrastructure/daos/readable_rows.h"

#include "platform/log/logger.h"

namespace grv::db {

std::string skippedRowLine(std::string_view table, const sqlite::Row& row, std::string_view keyColumn,
                           const DbError& error) {
  std::string key = "unknown";
  if (const sqlite::Value* v = row.find(keyColumn)) {
    if (const auto* text = std::get_if<std::string>(v)) key = *text;
    else if (const auto* number = std::get_if<std::int64_t>(v)) key = std::to_string(*number);
    else key = sqlite::describe(*v);
  }
  return "Skipped an unreadable row of " + std::string(table) + " (" + std::string(keyColumn) + " " + key +
         "); it stays stored: " + error.toString();
}

void logSkippedRows(const std::vector<std::string>& lines) {
  for (const auto& line : lines) logger().error(line);
}

}  // namespace grv::db
