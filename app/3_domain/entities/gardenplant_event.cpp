#include "app/3_domain/entities/gardenplant_event.h"

#include <functional>

#include "platform/json/json.h"

namespace grv {

std::string dateTimeText(const DateTime& value) {
  std::string s = value.toIso8601String();
  if (auto t = s.find('T'); t != std::string::npos) s[t] = ' ';
  return s;
}

Json GardenPlantEvent::toJson() const {
  Json m = Json::object();
  m["id"] = id;
  m["gardenplantId"] = gardenplantId;
  m["type"] = type;
  m["eventDate"] = eventDate.toIso8601String();
  m["note"] = note ? Json(*note) : Json();
  return m;
}

std::string GardenPlantEvent::toString() const {
  return "GardenPlantEvent(id: " + std::to_string(id) + ", gardenplantId: " + std::to_string(gardenplantId) +
         ", type: " + type + ", eventDate: " + dateTimeText(eventDate) + ", note: " + note.value_or("null") + ")";
}

std::size_t GardenPlantEvent::hash() const {
  const std::size_t dateHash = std::hash<std::int64_t>{}(eventDate.microsecondsSinceEpoch()) ^
                               std::hash<bool>{}(eventDate.isUtc());
  const std::size_t noteHash = note ? std::hash<std::string>{}(*note) : 0;
  return std::hash<std::int64_t>{}(id) ^ std::hash<std::int64_t>{}(gardenplantId) ^ std::hash<std::string>{}(type) ^
         dateHash ^ noteHash;
}

}  // namespace grv
