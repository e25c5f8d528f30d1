#pragma once
// The lenient readers of the animal catalogue's rows (as "get_animals_localized" answers them,
// and as the "animals" object joined to a garden animal) and of "gardenanimals" rows. Numbers may
// come as text, lists and objects as JSON text, missing values take defaults; a reader never
// fails on odd values.
#include "app/3_domain/entities/animal.h"
#include "app/3_domain/entities/garden_animal.h"
#include "platform/json/json.h"

namespace grv {

struct AnimalModel {
  static Animal fromSupabase(const Json& row);
  static AnimalProduct productFromMap(const Json& map);
  // Whole number: an integer as it is, else the text form read as an integer, else read as a
  // number and cut toward zero; none otherwise.
  static std::optional<std::int64_t> toIntN(const Json* value);
  // A number as it is, else the text form read as a number (no decimal comma); none otherwise.
  static std::optional<double> asNum(const Json* value);
  // A text that is blank or no JSON reads as none; a value that is not text is used as it is.
  static std::optional<Json> safeDecode(const Json* value);
};

struct GardenAnimalModel {
  static GardenAnimal fromSupabase(const Json& row);
  static GardenAnimalProductOverride overrideFromMap(const Json& map);
};

}  // namespace grv
