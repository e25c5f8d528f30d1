#pragma once
// Plant rows as the backend holds them, with values spread by a seeded generator: the catalogue
// and start-up benchmarks fill their catalogues with them.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "platform/backend/embedded_backend.h"
#include "platform/json/json.h"

namespace grv::bench {

inline const char* const kNames[] = {"Apfel", "Birne", "Äpfelchen", "Hasel", "Walnuss", "Holunder", "Johannisbeere",
                              "Stachelbeere", "Himbeere", "Sanddorn", "Heidelbeere", "Wein", "Kiwi", "Rhabarber",
                              "Spargel", "Beinwell", "Schafgarbe", "Schnittlauch", "Minze", "Thymian"};

// A plant row as the backend holds it, its values spread by a fixed seed.
inline Json generatedRow(int i, std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char* const zones[] = {"R", "M", "MW", "W", "WS", "S", "ST", "RM"};
  static const char* const soils[] = {"L", "M", "S", "T", "LM", "MS", "ST", "LMS"};
  static const char* const forms[] = {"B", "S", "K", "PP", "PA", "PB", "W"};
  static const char* const layers[] = {"A", "B", "C", "D", "E", "F", "G", "H", "K", "W"};
  const int frostMin = 1 + pick(10);
  const int moistMin = 1 + pick(5);
  return {{"id", i + 1},
          {"localized_name_common", std::string(kNames[i % 20]) + " " + std::to_string(i)},
          {"name_latin", "Planta generata " + std::to_string(i)},
          {"category", std::string(layers[pick(10)]) + "x"},
          {"climatezone", zones[pick(8)]},
          {"growtype", forms[pick(7)]},
          {"growsize", 1 + pick(5)},
          {"family", "Rosaceae"},
          {"frostresistance_min", frostMin},
          {"frostresistance_max", frostMin + pick(4)},
          {"height", 0.2 + pick(300) / 10.0},
          {"width", 0.2 + pick(200) / 10.0},
          {"shadowtolerance", 1 + pick(3)},
          {"moisttolerance_min", moistMin},
          {"moisttolerance_max", moistMin + pick(5)},
          {"soilfertility", 1 + pick(3)},
          {"phvalue_min", 4.5 + pick(20) / 10.0},
          {"phvalue_max", 6.5 + pick(25) / 10.0},
          {"growrate", 1 + pick(3)},
          {"nectar", pick(7)},
          {"pollen", pick(7)},
          {"age_max", 2 + pick(300)},
          {"fruits_after_years", 1 + pick(8)},
          {"region", "eur"},
          {"soiltype", soils[pick(8)]},
          {"roottype", "H"},
          {"nitrogenbinder", ""},
          {"blossom_months", std::to_string(1 + pick(12)) + "," + std::to_string(1 + pick(12))},
          {"has_photo", pick(10) < 6},
          {"eu_invasive_listed", pick(50) == 0},
          {"edible_text", "A long enough text about eating the fruit of this plant, raw or cooked."}};
}

// Inserts `count` generated plants into the backend's "plants" table as the service, 500 rows per
// request, with ids from `firstId` on (none: the table's own ids).
inline void insertGeneratedPlants(EmbeddedBackend& backend, int count, std::optional<std::int64_t> firstId = {}) {
  std::mt19937 rng(7);
  CallContext system;
  system.service = true;
  for (int chunk = 0; chunk < count; chunk += 500) {
    Json rows = Json::array();
    for (int i = chunk; i < std::min(count, chunk + 500); ++i) {
      Json row = generatedRow(i, rng);
      if (firstId) row["id"] = *firstId + i;
      row["name_common"] = row["localized_name_common"];
      row.erase("localized_name_common");
      rows.push_back(std::move(row));
    }
    QuerySpec insert;
    insert.table = "plants";
    insert.action = QuerySpec::Action::insert;
    insert.values = std::move(rows);
    backend.query(system, insert);
  }
}

}  // namespace grv::bench
