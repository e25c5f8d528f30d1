#pragma once
// PlantVariety: a cultivar of a catalogue species, with texts in several languages. The
// catalogue reader fills it from a backend row; language maps hold only non-blank texts there.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/3_domain/services/season_span.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

// A map from language code (or criterion) to a value, in the row's order.
template <class V>
using OrderedEntries = std::vector<std::pair<std::string, V>>;

struct PlantVariety {
  std::int64_t id = 0;
  std::int64_t plantId = 0;
  std::string name;
  OrderedEntries<std::string> nameLocalized;
  std::vector<std::string> synonyms;
  std::optional<std::string> slug;
  std::optional<std::int64_t> motherVarietyId;
  std::optional<std::int64_t> fatherVarietyId;
  std::optional<std::string> parentage;
  OrderedEntries<std::int64_t> taste;
  OrderedEntries<std::int64_t> diseaseResistance;
  std::vector<std::string> pollinators;
  OrderedEntries<std::string> tagline;
  OrderedEntries<OrderedEntries<std::string>> description;
  OrderedEntries<std::string> careNotes;
  Json properties = Json::object();
  std::optional<std::string> originCountry;
  std::optional<std::string> breeder;
  std::optional<std::int64_t> originYear;
  std::optional<DateTime> createdAt;
  std::optional<double> height;
  std::optional<double> width;
  std::optional<double> fruitWeight;
  std::optional<std::int64_t> growrate;
  std::optional<std::int64_t> ageMax;
  std::optional<std::int64_t> frostresistanceMin;
  std::optional<std::int64_t> frostresistanceMax;
  std::optional<std::int64_t> soilfertility;
  std::optional<std::int64_t> moisttoleranceMin;
  std::optional<std::int64_t> moisttoleranceMax;
  std::optional<std::int64_t> careLevel;
  std::optional<bool> frostrisk;
  std::optional<double> phvalueMin;
  std::optional<double> phvalueMax;
  std::optional<std::string> blossomMonths;
  std::optional<std::string> harvestmonthFruit;
  std::optional<std::string> storable;
  std::optional<std::string> alternationFrom;
  std::optional<std::string> climatezone;
  std::optional<std::string> soiltype;
  std::optional<std::string> limeStoneTolerant;
  std::optional<std::string> selffertilization;
  std::optional<std::string> harvestMaxKg;
  std::optional<std::string> harvestTonPerHa;
  std::optional<std::string> calPerG;
  std::optional<std::string> carbohydrates;
  std::optional<std::string> fat;
  std::optional<std::string> protein;
  std::optional<std::string> edibleUse;
  std::optional<std::string> edibleParts;
  std::optional<std::string> medicineUse;
  std::optional<std::string> otheruse;
  std::optional<std::string> specificuse;
  std::optional<std::string> gardenType;
  Json vitamins = Json::object();
  std::optional<std::int64_t> edibilityRatingZd;
  std::optional<std::int64_t> medicineRatingZd;
  std::optional<std::int64_t> otheruseRatingZd;
  std::optional<std::int64_t> overallRatingZd;
  std::vector<std::string> usage;

  // The translated name when present and not blank (untrimmed), else name.
  std::string localizedName(std::string_view language) const;
  // The text in the language, else "en", else "de"; a blank text found there gives the first
  // non-blank text of the map; none when there is none.
  std::optional<std::string> taglineFor(std::string_view language) const;
  std::optional<std::string> careNotesFor(std::string_view language) const;
  std::optional<std::string> descriptionFor(std::string_view section, std::string_view language) const;
  bool hasParents() const;
  bool operator==(const PlantVariety&) const = default;

  // The season spans of storable, harvestmonthFruit and blossomMonths (SeasonSpan::parseAuto).
  SeasonSpan storableSpan() const;
  SeasonSpan fruitSpan() const;
  SeasonSpan blossomSpan() const;
};

}  // namespace grv
