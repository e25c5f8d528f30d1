#include "app/4_infrastructure/daos/plant_rows.h"

namespace grv::db {

Json plantRowColumns(const PlantsRow& row) {
  // Keyed by SQL name in column order. The names are unique, so the entries are appended without
  // the key search of an ordered object's insert (which makes building a 170-column map quadratic).
  const auto& cols = PlantsRow::tableSpec().columns;
  Json out = Json::object();
  auto& entries = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
  entries.reserve(cols.size());
  row.visitFields([&](std::size_t i, const auto& field) { entries.emplace_back(cols[i].sqlName, values::toJson(field)); });
  return out;
}

Plant toDomain(const PlantsRow& row) { return Plant::fromDAO(plantRowColumns(row)); }

}  // namespace grv::db
