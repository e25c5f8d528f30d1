#pragma once
// The design contest's view of one garden plant (ContestPlantRow) and the small rules that value
// it: what it costs in play money, how much ground it covers, how quickly it matures, what it
// harvests in a year of its life, in which season phases it blossoms or is harvested, its layer
// rank, whether it competes for space or must survive the winter, and its base blossom colour.
// The contest scorer calls them all; the budget checks call the price rules. Pure and stateless.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/json_fwd.h"

namespace grv {

struct Plant;

// One garden plant with the plant values the scorer needs (built by contestRowFromGardenPlant).
struct ContestPlantRow {
  std::int64_t plantId = 0;          // catalogue id; species are counted by it
  std::string nameLatin;
  std::string nameCommon;            // may be empty
  std::string family;                // may be empty
  std::string growtype;              // "B" tree, "S" shrub, "K" climber, "W" water, "PA"/"PB" sown, else herbaceous
  std::string category;              // first letter: a layer letter
  std::optional<std::string> layer;  // the layer letter chosen for the garden plant
  double widthM = 0;
  double heightM = 0;
  std::int64_t growrate = 0;         // 1 slowest … 3 fastest for the price
  std::int64_t nectar = 0;           // 4 and above count in full
  std::int64_t pollen = 0;
  std::optional<std::string> blossomMonths;  // season phases (contestSeasonsOf)
  std::optional<std::string> harvestFruit;
  std::optional<std::string> harvestLeafs;
  std::optional<std::string> harvestJuice;
  double edibility = 0;
  double medicine = 0;
  double otherUse = 0;
  std::optional<std::string> edibleParts;
  double carbsPct = 0;
  double fatPct = 0;
  double proteinPct = 0;
  std::vector<std::string> medicineUses;  // lower-case use codes
  std::vector<std::string> specificUses;
  std::vector<std::string> regions;       // native region codes ("eur", "asia", ...)
  std::optional<std::string> blossomColor;
  std::int64_t poisonLevel = 0;           // 0..3
  std::string nitrogenBinder;
  std::int64_t fruitsAfterYears = 0;      // first harvest after this many years (0: none)
  std::optional<double> harvestTonPerHa;
  std::optional<double> alternationYears;
  std::array<std::optional<double>, 5> harvestLevels{};  // kg per plant at harvest levels 1..5
  double calPerG = 0;
  double pricePerKg = 0;
  std::optional<std::int64_t> careLevel;  // 3 when missing, clamped to 1..5 by the scorer
  std::optional<bool> groundcoverer;
  std::int64_t frostMin = 0;
  std::int64_t frostMax = 0;
  bool stapleCrop = false;
  std::int64_t copies = 1;
  std::optional<double> lat;  // first map position; none when not placed
  std::optional<double> lng;
  std::string status = "planted";  // the garden plant's status name
  bool hedge = false;
  std::optional<double> hedgeLength;
  std::int64_t ageNow = 0;  // age today; -1 for a plant that is only an idea

  // The key/value form: the field names as keys, in field order, without ageNow.
  Json toJson() const;
  bool operator==(const ContestPlantRow&) const = default;
};

// The layer letters in rank order: A 0, B 1, C 2, D 3, E 4, F 5, H 6, G 7, K 8, W 9.
inline constexpr std::array<std::string_view, 10> kContestLayerLetters = {"A", "B", "C", "D", "E",
                                                                           "F", "H", "G", "K", "W"};

// The season phases 0..9 named by a blossom or harvest text. Without a "-" anywhere in the text,
// "4,5" names 4 and 5 and "4.6" the phases 4 to 6; with one, each item is a run of thirds of
// phases ("3.2-4.1": the second third of 3 to the first third of 4). Items that cannot be read
// add nothing.
std::set<int> contestSeasonsOf(const std::optional<std::string>& text);
// The two ends of a season point: "p.t" is the t-th third of phase p (t clamped to 1..3), "p"
// the whole phase; none for anything else.
std::optional<std::pair<double, double>> contestThirdsPoint(std::string_view text);

// The harvest in kg in the given year of the plant's life, for an effective area in m²: from the
// tonnes per hectare when known, else from the harvest level of the age times the copies; halved
// (or less) for an alternate bearer of 2 to 10 years.
double contestHarvestKg(const ContestPlantRow& row, std::int64_t years, double effectiveAreaM2);
// Ground covered in m²: width × hedge length for a hedge, else π (width / 2)² × copies (a width
// not above 0 counts 0.5 m).
double contestFootprint(const ContestPlantRow& row);
// 0..1: 0 below one year, 1 from max(3 × fruitsAfterYears, 3) years on, (years / that)^0.7 between.
double contestMaturity(const ContestPlantRow& row, std::int64_t years);
// 0..9: the chosen layer, else the category's first letter, else by growth type (B 0, S 2, K 8, W 9, else 5).
int contestLayerRank(const ContestPlantRow& row);
// A tree or shrub of layer rank 3 or lower, at least 2 m tall.
bool contestCompetesForSpace(const ContestPlantRow& row);
// A staple crop, or a growth type of exactly "PA" or "PB": never checked against the hardiness zone.
bool contestIgnoresWinter(const ContestPlantRow& row);
// Lower-cased and trimmed, one each of the prefixes "hell", "dunkel", "blass", "licht" cut off
// (when more follows), "pink" read as "rosa"; none for an empty result.
std::optional<std::string> contestBaseColor(const std::optional<std::string>& text);
bool contestHasYield(const ContestPlantRow& row);
// Bears a yield and its first harvest comes after 1 to 10 years.
bool contestIsCultivar(const ContestPlantRow& row);

// "yield_tree", "wild_tree", "yield_shrub", "wild_shrub", "yield_climber", "climber", "water",
// "seed_packet", "groundcover", "yield_perennial" or "perennial".
std::string contestPriceCategory(bool groundcoverer, std::string_view growtype, bool cultivar);
// The category's base price, up to 50 % more for slow growers, rounded to a whole number.
double contestPlantPrice(bool groundcoverer, std::int64_t growrate, std::string_view growtype, bool cultivar);
std::string contestPriceCategoryOf(const ContestPlantRow& row);
double contestUnitPriceOf(const ContestPlantRow& row);
// A hedge costs one unit per started 2 m, seed packets one per started 10 plants (at least one),
// anything else one unit per copy (no copies cost nothing).
double contestPlantCost(const ContestPlantRow& row);

bool contestPlantHasYield(const Plant& plant);
bool contestPlantIsCultivar(const Plant& plant);
std::string contestPriceCategoryOfPlant(const Plant& plant);
double contestUnitPrice(const Plant& plant);
// The price of adding that many copies (fewer than 1 count as 1) of a catalogue plant.
double contestPriceForCopies(const Plant& plant, std::int64_t copies);

// A catalogue number kept as text: trimmed, "," read as "."; none for an empty text or one that
// is no decimal number.
std::optional<double> contestNumberOf(const std::optional<std::string>& text);

}  // namespace grv
