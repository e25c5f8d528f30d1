#include "app/4_infrastructure/daos/plant_rows.h"

namespace grv::db {

Json plantRowColumns(const PlantsRow& row) {
  // The key/value form is keyed by field name in column order; re-key it by SQL name.
  const auto& cols = PlantsRow::tableSpec().columns;
  Json out = Json::object();
  Json byField = row.toJson();
  std::size_t i = 0;
  for (auto& [field, value] : byField.items()) out[cols[i++].sqlName] = std::move(value);
  return out;
}

Plant toDomain(const PlantsRow& row) { return Plant::fromDAO(plantRowColumns(row)); }

}  // namespace grv::db
