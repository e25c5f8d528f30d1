#pragma once
// GardenPlantEvent: a dated event of one garden plant (watered, pruned, harvested, ...).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/json_fwd.h"
#include "platform/time/date_time.h"

namespace grv {

struct GardenPlantEvent {
  std::int64_t id = 0;  // negative while only the device knows the event
  std::int64_t gardenplantId = 0;
  std::string type;
  DateTime eventDate;
  std::optional<std::string> note;

  // {"id", "gardenplantId", "type", "eventDate" (ISO-8601), "note"}
  Json toJson() const;
  // "GardenPlantEvent(id: 1, gardenplantId: 2, type: water, eventDate: 2024-03-01 10:00:00.000, note: null)"
  std::string toString() const;

  // All five fields; dates by instant and zone kind.
  bool operator==(const GardenPlantEvent&) const = default;
  std::size_t hash() const;
};

// The text form of a date-time in event texts: "2024-03-01 10:00:00.000", "Z" added for UTC.
std::string dateTimeText(const DateTime& value);

}  // namespace grv

template <>
struct std::hash<grv::GardenPlantEvent> {
  std::size_t operator()(const grv::GardenPlantEvent& e) const { return e.hash(); }
};
