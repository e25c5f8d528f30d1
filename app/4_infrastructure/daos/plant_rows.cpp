#include "app/4_infrastructure/daos/plant_rows.h"

namespace grv::db {

Json plantRowColumns(const PlantsRow& row) {
  const auto& cols = PlantsRow::tableSpec().columns;
  Json out = Json::object();
  detail::forEachField(row, [&](std::size_t i, const auto& field) { out[cols[i].sqlName] = values::toJson(field); });
  return out;
}

Plant toDomain(const PlantsRow& row) { return Plant::fromDAO(plantRowColumns(row)); }

}  // namespace grv::db
