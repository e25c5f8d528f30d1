#pragma once
// DayPlant: the plant of the day: a catalogue plant and the first day it is shown.
#include <cstdint>

#include "app/3_domain/entities/garden_plant.h"
#include "platform/time/date_time.h"

namespace grv {

struct DayPlant {
  std::int64_t id = 0;
  DateTime startDate;  // the first day it is shown
  PlantRef plant;

  // Equal when id, start date and the plant's id are equal; the rest of the plant is not compared.
  bool operator==(const DayPlant& o) const {
    return id == o.id && startDate == o.startDate && plant->id == o.plant->id;
  }
};

}  // namespace grv
