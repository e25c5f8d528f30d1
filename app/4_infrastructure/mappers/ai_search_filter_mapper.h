#pragma once
// AiSearchFilterMapper: the filter values of the plant search assistant's answer, as a plant
// search filter. A pure function of its input: unknown keys are ignored, unusable values leave
// a list empty or a range at its default, ranges are clamped to the bounds of the search form's
// sliders, and the result never hides plants without photos.
#include "app/3_domain/entities/search_filter_plants.h"
#include "platform/json/json_fwd.h"

namespace grv {

struct AiSearchFilterMapper {
  // Throws std::invalid_argument when "plantname" is neither a text nor null; every other value
  // is read leniently. A value that is not a JSON object gives the default filter (photos not
  // required).
  static SearchFilterPlants fromAiFilters(const Json& filters);
};

}  // namespace grv
