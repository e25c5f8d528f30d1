#pragma once
// PlantVarietyModel: a variety row of the backend ("plantVarieties" or the view
// "plant_varieties_resolved") to PlantVariety and back. Rows are read leniently: a missing value
// or one in an unexpected form never fails, it reads as none, an empty text, list or map.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/plant_variety.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

class PlantVarietyModel {
 public:
  static PlantVariety fromRow(const Json& row);
  // The 58 written columns, in the documented order: absent values as null, maps as objects,
  // lists as arrays. An update therefore replaces every one of them.
  static Json toWriteMap(const PlantVariety& variety);

  // The readers (each takes a value that may be absent: a null pointer).
  static std::optional<std::int64_t> intN(const Json* v);   // integer, truncated number or decimal text
  static std::optional<double> numN(const Json* v);         // number or numeric text
  static std::optional<bool> boolN(const Json* v);          // true/t/1, false/f/0; else none
  static std::optional<DateTime> dateN(const Json* v);      // ISO 8601, in local time
  static std::optional<std::string> strN(const Json* v);    // none when blank; a kept text is untrimmed
  // A list (elements trimmed, empty ones dropped) or a Postgres array literal / bracketed text.
  static std::vector<std::string> strList(const Json* v);
  static OrderedEntries<std::string> mapStr(const Json* v);
  static OrderedEntries<std::int64_t> mapStrInt(const Json* v);
  static OrderedEntries<OrderedEntries<std::string>> sections(const Json* v);
  static Json mapDyn(const Json* v);
};

}  // namespace grv
