#include "app/3_domain/beds/bed_vocabulary.h"

namespace grv {

std::string toString(BedTaskType v) {
  switch (v) {
    case BedTaskType::preSow: return "BedTaskType.preSow";
    case BedTaskType::sow: return "BedTaskType.sow";
    case BedTaskType::plantOut: return "BedTaskType.plantOut";
    case BedTaskType::harvest: return "BedTaskType.harvest";
    case BedTaskType::clear: return "BedTaskType.clear";
    case BedTaskType::gap: return "BedTaskType.gap";
  }
  return "BedTaskType.sow";
}

std::string toString(SuggestionReason v) {
  switch (v) {
    case SuggestionReason::goodNeighbor: return "SuggestionReason.goodNeighbor";
    case SuggestionReason::badNeighbor: return "SuggestionReason.badNeighbor";
    case SuggestionReason::rotationFit: return "SuggestionReason.rotationFit";
    case SuggestionReason::rotationConflict: return "SuggestionReason.rotationConflict";
    case SuggestionReason::sowNow: return "SuggestionReason.sowNow";
    case SuggestionReason::fitsSeason: return "SuggestionReason.fitsSeason";
    case SuggestionReason::tooLate: return "SuggestionReason.tooLate";
    case SuggestionReason::afterCrop: return "SuggestionReason.afterCrop";
    case SuggestionReason::coverCrop: return "SuggestionReason.coverCrop";
  }
  return "SuggestionReason.fitsSeason";
}

std::string toString(CropFeeder v) {
  switch (v) {
    case CropFeeder::heavy: return "CropFeeder.heavy";
    case CropFeeder::medium: return "CropFeeder.medium";
    case CropFeeder::light: return "CropFeeder.light";
    case CropFeeder::soilBuilder: return "CropFeeder.soilBuilder";
  }
  return "CropFeeder.medium";
}

std::string toString(CropCycle v) {
  switch (v) {
    case CropCycle::annual: return "CropCycle.annual";
    case CropCycle::biennial: return "CropCycle.biennial";
    case CropCycle::perennial: return "CropCycle.perennial";
  }
  return "CropCycle.annual";
}

CropFeeder nextFeeder(CropFeeder v) {
  switch (v) {
    case CropFeeder::heavy: return CropFeeder::medium;
    case CropFeeder::medium: return CropFeeder::light;
    case CropFeeder::light: return CropFeeder::soilBuilder;
    case CropFeeder::soilBuilder: return CropFeeder::heavy;
  }
  return CropFeeder::heavy;
}

}  // namespace grv
