#pragma once
// The bed planner's task and suggestion vocabulary: what a due bed task is about, and why a crop
// is suggested for a strip or held back. The debug text of a value is the enumeration's name, a
// point and the value's name ("BedTaskType.preSow").
#include <string>

#include "app/3_domain/beds/crop_profile.h"

namespace grv {

// A due bed task: start indoors, sow in the bed, plant out, harvest, clear after the harvest, a
// strip free well before the first frost.
enum class BedTaskType { preSow, sow, plantOut, harvest, clear, gap };

// Why a crop is suggested for a strip or held back. goodNeighbor / badNeighbor: a crop in the same
// or a neighbouring strip at the same time; rotationFit: the feeder class the rotation asks for
// next; rotationConflict: the family came back too early; sowNow: the start lies within 21 days;
// fitsSeason: a start exists further away; tooLate: no start is left this season; afterCrop: quick
// enough to follow an earlier crop; coverCrop: green manure.
enum class SuggestionReason {
  goodNeighbor,
  badNeighbor,
  rotationFit,
  rotationConflict,
  sowNow,
  fitsSeason,
  tooLate,
  afterCrop,
  coverCrop,
};

std::string toString(BedTaskType v);       // "BedTaskType.plantOut"
std::string toString(SuggestionReason v);  // "SuggestionReason.sowNow"
std::string toString(CropFeeder v);        // "CropFeeder.soilBuilder"
std::string toString(CropCycle v);         // "CropCycle.perennial"

// The rotation successor of a feeder class: heavy → medium → light → soilBuilder → heavy.
CropFeeder nextFeeder(CropFeeder v);

}  // namespace grv
