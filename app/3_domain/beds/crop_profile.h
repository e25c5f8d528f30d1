#pragma once
// CropProfile: what bed planning needs to know about a crop: spacing, how long it takes, when
// it is sown or planted out, how hungry it is, its botanical family for rotation and its good
// and bad neighbours. Curated profiles are constants; generic ones are derived from a
// catalogue plant. Immutable; compared field by field.
#include <optional>
#include <string>
#include <vector>

namespace grv {

// Nutrient demand. The order matters: rotation follows a heavy feeder with a medium one, then
// a light one, then a soil builder.
enum class CropFeeder { heavy, medium, light, soilBuilder };
enum class CropCycle { annual, biennial, perennial };

struct CropProfile {
  std::string key;                             // curated key ("carrot"), or "plant_<id>" for a generic profile
  std::vector<std::vector<std::string>> latin; // Latin name token sets for matching, lower case
  std::vector<std::string> names;              // common-name synonyms for matching, lower case
  std::string family;                          // botanical family, canonical spelling
  CropFeeder feeder = CropFeeder::medium;
  CropCycle cycle = CropCycle::annual;
  int rowCm = 30;                              // between rows
  int inRowCm = 30;                            // between plants in a row
  std::optional<int> daysDirect;               // direct sowing to first harvest; none: not sown in place
  std::optional<int> daysTransplant;           // planting out to first harvest; none: not planted out
  int nurseryDays = 0;                         // nursery sowing to planting out; 0: no nursery stage
  int harvestWindowDays = 30;
  std::vector<int> sowMonths;                  // months 1-12 for sowing in place
  std::vector<int> nurseryMonths;              // months for sowing in the nursery
  std::vector<int> plantOutMonths;             // months for planting out
  bool frostTender = false;                    // not before the frost-free day, ended by the first frost
  std::vector<std::string> goodNeighbours;     // crop keys
  std::vector<std::string> badNeighbours;      // crop keys
  bool isCoverCrop = false;                    // green manure or cover crop
  bool generic = false;                        // derived from catalogue data

  // Sown in place: it has days from direct sowing and sowing months.
  bool canDirectSow() const { return daysDirect.has_value() && !sowMonths.empty(); }
  // Planted out rather than sown: it has days from planting out, and either cannot be sown in
  // place or has nursery months and a nursery stage of at least four weeks.
  bool prefersTransplant() const;

  bool operator==(const CropProfile&) const = default;
};

}  // namespace grv
