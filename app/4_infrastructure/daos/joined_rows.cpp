#include "app/4_infrastructure/daos/joined_rows.h"

namespace grv::db {

std::string prefixedColumns(const TableBase& table) {
  std::string out;
  for (const auto& c : table.columns()) {
    if (!out.empty()) out += ", ";
    out += "\"" + table.aliasedName() + "\".\"" + c.name + "\" AS \"" + table.aliasedName() + "." + c.name + "\"";
  }
  return out;
}

}  // namespace grv::db
