#pragma once
// GardenPlant: one plant placed in a garden: a catalogue Plant together with what the gardener
// records about this specimen or planting (name, variety, age, size, copies, layer, status,
// position, hedge data, measured sizes and yields, care effort, groups and free-form extra
// information).
//
// A garden plant read from a backend row together with its catalogue data is a "garden plant
// with plant" (GardenPlantWithPlant::fromMap): the same value with kind withPlant and the age
// stored when the row was read. The kind takes part in equality: a plain garden plant never
// equals one read with its plant. copyWith always gives a plain garden plant.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/lat_lng.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/year_span.h"
#include "platform/json/json.h"
#include "platform/result/result.h"
#include "platform/time/date_time.h"

namespace grv {

// (YearSpan: app/3_domain/services/year_span.h)

// ---- status of a planting, stored by name ----
enum class PlantStatus { planted, idea, inpot, dead, transplanted, idea_of_removal };

// The stored name ("idea_of_removal").
std::string_view toCode(PlantStatus status);
// The status whose name equals the text exactly; nullopt for any other text.
std::optional<PlantStatus> plantStatusFromCode(std::string_view text);
// Strict reader of local rows: an unknown name fails with "Invalid PlantStatus: " + text.
Result<PlantStatus, std::string> plantStatusFromString(std::string_view text);
// "PlantStatus.idea"
std::string toString(PlantStatus status);
inline constexpr PlantStatus kAllPlantStatuses[] = {PlantStatus::planted, PlantStatus::idea,
                                                    PlantStatus::inpot,   PlantStatus::dead,
                                                    PlantStatus::transplanted, PlantStatus::idea_of_removal};

// ---- vertical layer, stored by its letter (H stands before G) ----
enum class PlantLayer { A, B, C, D, E, F, H, G, K, W };

std::string_view toCode(PlantLayer layer);
// None for no text or blank text; else the trimmed, upper-cased text matched against the letters.
std::optional<PlantLayer> plantLayerFromString(std::optional<std::string_view> text);
// "PlantLayer.B"
std::string toString(PlantLayer layer);
inline constexpr PlantLayer kAllPlantLayers[] = {PlantLayer::A, PlantLayer::B, PlantLayer::C, PlantLayer::D,
                                                 PlantLayer::E, PlantLayer::F, PlantLayer::H, PlantLayer::G,
                                                 PlantLayer::K, PlantLayer::W};

// A shared, immutable catalogue plant. Compares by the plant's own equality; a default value
// holds the placeholder unknownPlant().
class PlantRef {
 public:
  PlantRef();
  PlantRef(Plant plant);  // NOLINT: implicit on purpose
  PlantRef(std::shared_ptr<const Plant> plant);
  const Plant& operator*() const { return *p_; }
  const Plant* operator->() const { return p_.get(); }
  const Plant& get() const { return *p_; }
  bool operator==(const PlantRef& o) const { return p_ == o.p_ || *p_ == *o.p_; }

 private:
  std::shared_ptr<const Plant> p_;
};

enum class GardenPlantKind { plain, withPlant };

// The arguments of GardenPlant::copyWith. An argument that is not given keeps the field. For the
// clearable fields (the double optionals) a given empty value clears the field; for the others
// an empty value is the same as not given.
struct GardenPlantPatch {
  std::optional<std::optional<std::int64_t>> id;
  std::optional<PlantRef> plant;
  std::optional<std::string> variant;
  std::optional<std::int64_t> plantVariety;
  std::optional<std::int64_t> germYear;
  std::optional<double> diameter;
  std::optional<DateTime> addedOn;
  std::optional<DateTime> lastEditOn;
  std::optional<bool> sublayerPossible;
  std::optional<bool> isHedge;
  std::optional<bool> isPlanted;
  std::optional<double> hedgeLength;
  std::optional<std::int64_t> copies;
  std::optional<PlantLayer> layer;
  std::optional<PlantStatus> plantStatus;
  std::optional<std::optional<Json>> geoData;
  std::optional<double> trunkDiameter;
  std::optional<double> height;
  std::optional<double> harvestPricePerKg;
  std::optional<double> realYieldKg;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
  std::optional<std::int64_t> futureEvent;
  std::optional<std::optional<Json>> moreInfo;
  std::optional<std::optional<std::int64_t>> careVisits;
  std::optional<std::optional<std::int64_t>> harvestVisits;
  std::optional<std::optional<std::int64_t>> careMinutes;
  std::optional<std::optional<std::int64_t>> harvestMinutes;
};

// A row of the local "garden_plants" table as the domain reads it.
struct GardenPlantLocalRow {
  std::int64_t id = 0;
  std::int64_t gardenId = 0;
  std::int64_t plantId = 0;
  std::optional<std::string> variant;
  std::optional<std::int64_t> plantVariety;
  std::optional<std::int64_t> germYear;
  std::optional<double> diameter;
  std::optional<DateTime> addedOn;
  std::optional<DateTime> lastEditOn;
  bool sublayerPossible = false;
  bool isPlanted = true;
  bool isHedge = false;
  std::optional<double> hedgeLength;
  std::int64_t copies = 1;
  std::optional<std::string> layer;
  std::string plantStatus = "planted";
  std::optional<std::string> geoData;
  std::optional<double> trunkDiameter;
  std::optional<double> height;
  std::optional<double> harvestPricePerKg;
  std::optional<std::int64_t> future_event;
  std::optional<double> realYieldKg;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
  std::optional<std::int64_t> careVisits;
  std::optional<std::int64_t> harvestVisits;
  std::optional<std::int64_t> careMinutes;
  std::optional<std::int64_t> harvestMinutes;
  std::optional<std::string> moreInfo;
  bool isSynced = true;
};

// A note's link to a garden plant, as noteCount reads it.
struct GardenPlantNoteRef {
  std::optional<std::string> gardenPlantId;
};

// The estimated crown width in metres of a species at an age (the growth model's estimate).
using WidthAtAgeFn = std::function<double(std::int64_t ageYears, const Plant& plant)>;

struct GardenPlant {
  std::optional<std::int64_t> id;  // backend id; negative while only stored locally
  std::int64_t gardenId = 0;
  PlantRef plant;
  std::optional<std::string> variant;
  std::optional<std::int64_t> plantVariety;
  std::optional<std::int64_t> germYear;
  std::optional<double> diameter;
  std::optional<DateTime> addedOn;
  std::optional<DateTime> lastEditOn;
  bool sublayerPossible = false;
  bool isHedge = false;
  bool isSimulated = false;  // a projected future state; never stored, not compared
  bool isPlanted = true;
  std::optional<double> hedgeLength;
  std::int64_t copies = 1;
  std::optional<PlantLayer> layer;
  PlantStatus plantStatus = PlantStatus::planted;
  std::optional<Json> geoData;  // a point, {"points", "copies_total", "copies_set"} or {"paths"}
  std::optional<double> trunkDiameter;
  std::optional<double> height;
  std::optional<double> harvestPricePerKg;
  std::optional<double> realYieldKg;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
  std::optional<std::int64_t> futureEvent;
  std::optional<Json> moreInfo;
  std::optional<std::int64_t> careVisits;
  std::optional<std::int64_t> harvestVisits;
  std::optional<std::int64_t> careMinutes;
  std::optional<std::int64_t> harvestMinutes;
  std::optional<std::int64_t> quantityInCache;
  std::vector<std::int64_t> groupIds;

  // Plain, or read from a backend row with its plant (then storedAge is the age at reading).
  GardenPlantKind kind = GardenPlantKind::plain;
  std::optional<std::int64_t> storedAge;

  // ---- key/value form ----
  Json toMap() const;
  std::string toJson() const;

  // ---- construction ----
  // From a local row, its catalogue plant and its group ids. Fails on a status that is no
  // status name ("Invalid PlantStatus: ...") and on geo data that is not a JSON object.
  static Result<GardenPlant, std::string> fromDAO(const GardenPlantLocalRow& row, Plant plant,
                                                  std::vector<std::int64_t> groupIds);
  // A new planting of the species, one year old, dated now, status idea. Without an estimator
  // the diameter stays empty.
  static GardenPlant fromPlant(std::int64_t gardenId, const Plant& plant,
                               const WidthAtAgeFn& estimatedWidthAtAge = nullptr);

  GardenPlant copyWith(const GardenPlantPatch& patch) const;

  bool operator==(const GardenPlant& other) const;
  std::size_t hash() const;
  std::string toString() const;

  // ---- position ----
  std::vector<LatLng> geoLatLngPoints() const;
  std::optional<LatLng> firstGeoPoint() const;
  std::vector<std::vector<LatLng>> hedgeRuns() const;
  std::optional<LatLng> hedgeMidpoint() const;

  // ---- extra information ----
  static bool isInternalInfoKey(std::string_view key);
  Json visibleMoreInfo() const;
  Json internalMoreInfo() const;
  std::int64_t noteCount(const std::vector<GardenPlantNoteRef>& notes) const;

  // ---- space and yields ----
  std::optional<std::int64_t> gpAge() const;
  std::optional<double> occupiedSpace() const;
  std::optional<double> occupiedSpacePerPlant() const;
  double speciesFootprint() const;
  std::optional<double> yieldByArea() const;
  std::optional<double> yieldByAreaPerPlant() const;
  int harvestLevel() const;
  std::optional<double> levelYieldKg() const;
  std::optional<YearSpan> productivePeriod() const;
  std::optional<std::int64_t> lastHarvestYear() const;
  bool isPastProductivePeriod() const;
  double harvestFactor() const;
  std::optional<double> yieldByAge() const;
  double treeValueEuro() const;

  // ---- nutrition ----
  double calPerGram() const;
  double totalCalories() const;
  double protein() const;
  double fat() const;
  double carbohydrates() const;
  double calorieCoveragePercent() const;
};

// Readers of backend rows that carry a garden plant with its catalogue data.
struct GardenPlantWithPlant {
  // Reads a backend row; plant is the catalogue plant of the row's "plant_id" (the placeholder
  // unknownPlant() when not given).
  static ParseResult<GardenPlant> fromMap(const Json& map, std::optional<PlantRef> plant = std::nullopt);
};

}  // namespace grv

template <>
struct std::hash<grv::GardenPlant> {
  std::size_t operator()(const grv::GardenPlant& g) const { return g.hash(); }
};
