#pragma once
// Between the stored catalogue plant row and the domain's plant.
#include "app/3_domain/entities/plant.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

// The row's values keyed by SQL column name ("name_latin", "image_card_url", ...), every column
// present: absent values as null, date-times as milliseconds since the epoch.
Json plantRowColumns(const PlantsRow& row);
// The catalogue plant of a stored row. Never fails: unreadable JSON texts give no value.
Plant toDomain(const PlantsRow& row);

}  // namespace grv::db
