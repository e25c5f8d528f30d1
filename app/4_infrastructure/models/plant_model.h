#pragma once
// PlantModel: one species of the plant catalogue as storage sees it, where the backend row, the
// local "plants" row and the domain's Plant meet.
//
// The backend row is read leniently (fromMap): values may be missing, of another kind, or numbers
// and flags written as text; only an optional text or number attribute holding a value of another
// kind fails the read. Thirteen attributes come from keys other than their names: the localised
// texts, each read from "localized_" + name (name_common, distribution, habitat, edible_text,
// medicine_text, otheruse, other_text, specialty_text, propagation_text, cultivation_text,
// wildlife_text, edible_text_long, medicine_text_long); agroforestry_services is also read from
// "agrofrestry_services" when its own key is absent or null. A row without one of the thirteen
// required integer keys is reported (an error record per key) and read on with 0.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/plant.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv {

struct PlantModel {
  // Every attribute but date, the eight picture address lists and kwh_per_rm, which the model
  // holds apart (below); plant's own address lists stay empty.
  Plant plant;
  std::optional<DateTime> date;
  // The eight picture address lists as one text each, addresses separated by ",".
  std::optional<std::string> image_card_url;
  std::optional<std::string> image_bark_url;
  std::optional<std::string> image_habitat_url;
  std::optional<std::string> image_leaf_url;
  std::optional<std::string> image_blossom_feminine_url;
  std::optional<std::string> image_blossom_masculine_url;
  std::optional<std::string> image_fruit_url;
  std::optional<std::string> image_fruit_tree_url;
  std::optional<std::int64_t> kwh_per_rm;  // a local row may hold none

  static ParseResult<PlantModel> fromMap(const Json& map);
  // From a local row: JSON object texts and JSON list texts decoded, unreadable ones as none or
  // empty (with a diagnostic line).
  static PlantModel fromRow(const db::PlantsRow& row);
  // The domain plant: each address text becomes the list of its web addresses (trimmed; empty
  // pieces, "null" and other schemes dropped); a missing kwh_per_rm becomes 0.
  Plant toDomain() const;

  // ---- lenient readers (a null value stands for a missing key) ----
  // Numbers in text are read in one form only: optional sign, digits, optional "." and digits,
  // optional exponent, blanks around ignored; a decimal comma, units or "NaN" make a text
  // unreadable.
  static std::string safeString(const Json& value);           // null: ""; others their text form
  static std::int64_t safeInt(const Json& value);             // reals rounded half away from zero; else 0
  static std::optional<std::int64_t> safeIntNull(const Json& value);
  static double safeNum(const Json& value);                   // else 0
  static std::optional<double> safeNumNull(const Json& value);
  static bool safeBool(const Json& value);  // numbers but 0, and "true", "t", "1", "yes" in any case
  static std::optional<DateTime> safeDate(const Json& value);

  // The picture addresses of a stored address text.
  static std::vector<std::string> cleanUrlList(const std::optional<std::string>& text);
};

}  // namespace grv
