#pragma once
// CropProfiles: gives every catalogue plant a crop profile: one of the curated profiles when its
// Latin or common name matches one, otherwise a generic profile derived from the catalogue record.
// Also the family rules of the bed planner: one spelling per family, the feeder class of a family
// and the years a family must stay away from a bed.
//
// Profiles are kept per plant id for the life of the process (never invalidated: a plant that
// changes its names later keeps its first profile). The references returned stay valid for the
// life of the process.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/beds/crop_profile.h"

namespace grv {

struct Plant;

class CropProfiles {
 public:
  // The 64 curated profiles in table order (an earlier one wins a tie).
  static const std::vector<CropProfile>& curated();
  // The curated profile with that key, or null.
  static const CropProfile* curatedByKey(std::string_view key);

  // The plant's profile (never none), kept per plant id.
  static const CropProfile& forPlant(const Plant& plant);
  // 0: generic, 1: curated through the common name only, 2: curated through the Latin name.
  static int matchStrength(const Plant& plant);
  // The curated profile that matches the Latin name (the longest token set wins), refined by the
  // common name within the same genus; null when none matches.
  static const CropProfile* matchCurated(std::string_view latin, std::string_view common = {});
  static bool isHerb(const Plant& plant);
  // The months (sorted, distinct) that a season text covers; phase 0 is December and January,
  // phases 1..9 are March..November. Empty for none or a blank text.
  static std::vector<int> monthsFromSeasonAxis(const std::optional<std::string>& text);
};

// The canonical spelling of a family ("Umbelliferae " → "Apiaceae"); empty or "unknown" →
// "Unknown"; another name with its first letter upper case and the rest lower case.
std::string normaliseFamily(std::string_view text);
// Years that must pass before the family returns to the same bed: 4, 3 or 2.
int familyBreakYears(std::string_view family);

}  // namespace grv
