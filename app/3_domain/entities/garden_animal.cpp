#include "app/3_domain/entities/garden_animal.h"
#include "app/3_domain/core/text_util.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/3_domain/entities/json_content.h"
#include "app/3_domain/entities/value_hash.h"
#include "app/3_domain/core/map_reader.h"

namespace grv {

namespace {

using text::trim;
using text::upper;


std::string quantityText(double q) {
  if (std::isfinite(q) && std::fmod(q, 1.0) == 0.0 && std::fabs(q) < 9e18)
    return std::to_string(static_cast<long long>(q));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", q);
  return buf;
}

}  // namespace

Json GardenAnimalProductOverride::toMap() const {
  Json m = Json::object();
  m["type"] = type;
  m["amount_per_year"] = orNull(amountPerYear);
  m["price_per_unit"] = orNull(pricePerUnit);
  return m;
}

Json GardenAnimal::toInsertMap() const {
  Json m = Json::object();
  if (gardenId) m["garden_id"] = *gardenId;
  m["animal_id"] = animalId;
  m["nickname"] = orNull(nickname);
  m["breed_name"] = orNull(breedName);
  m["count"] = count;
  m["females_count"] = orNull(femalesCount);
  m["birthyear"] = orNull(birthYear);
  m["acquisition_cost"] = orNull(acquisitionCost);
  m["status"] = status;
  m["more_info"] = moreInfo ? *moreInfo : Json();
  Json overrides = Json::array();
  for (const auto& o : productOverrides) overrides.push_back(o.toMap());
  m["product_overrides"] = std::move(overrides);
  m["own_cost_per_year"] = orNull(ownCostPerYear);
  m["own_labor_minutes_per_year"] = orNull(ownLaborMinutesPerYear);
  return m;
}

std::string GardenAnimal::displayName() const {
  if (nickname && !nickname->empty()) return *nickname;
  if (breedName && !breedName->empty()) return *breedName;
  if (animal) return animal->name_common;
  return {};
}

const GardenAnimalProductOverride* GardenAnimal::overrideFor(const std::string& type) const {
  for (const auto& o : productOverrides)
    if (o.type == type) return &o;
  return nullptr;
}

std::optional<double> GardenAnimal::effectiveAmount(const AnimalProduct& product) const {
  if (const auto* o = overrideFor(product.type); o && o->amountPerYear) return o->amountPerYear;
  return product.amountPerYear;
}

std::optional<double> GardenAnimal::effectivePrice(const AnimalProduct& product) const {
  if (const auto* o = overrideFor(product.type); o && o->pricePerUnit) return o->pricePerUnit;
  return product.valuePerUnit;
}

double GardenAnimal::totalKcalPerYear() const {
  if (!animal) return 0.0;
  double sum = 0.0;
  for (const auto& p : animal->products) {
    auto amount = effectiveAmount(p);
    auto grams = p.effectiveGramPerUnit();
    if (!p.edible || !p.calPerG || !grams || !amount) continue;
    sum += *amount * *grams * *p.calPerG * static_cast<double>(count);
  }
  return sum;
}

double GardenAnimal::nutrientGramPerYear(std::optional<double> AnimalProduct::*nutrient) const {
  if (!animal) return 0.0;
  double sum = 0.0;
  for (const auto& p : animal->products) {
    auto amount = effectiveAmount(p);
    auto grams = p.effectiveGramPerUnit();
    const auto& value = p.*nutrient;
    if (!p.edible || !grams || !amount || !value) continue;
    sum += *amount * *grams * *value / 100.0 * static_cast<double>(count);
  }
  return sum;
}

double GardenAnimal::totalProteinGramPerYear() const { return nutrientGramPerYear(&AnimalProduct::protein); }
double GardenAnimal::totalFatGramPerYear() const { return nutrientGramPerYear(&AnimalProduct::fat); }
double GardenAnimal::totalCarbsGramPerYear() const { return nutrientGramPerYear(&AnimalProduct::carbs); }

double GardenAnimal::totalRevenuePerYear() const {
  if (!animal) return 0.0;
  double sum = 0.0;
  for (const auto& p : animal->products) {
    auto amount = effectiveAmount(p);
    auto price = effectivePrice(p);
    if (!amount || !price) continue;
    sum += *amount * *price * static_cast<double>(count);
  }
  return sum;
}

double GardenAnimal::totalCostPerYear() const {
  std::optional<double> cost = ownCostPerYear;
  if (!cost && animal) cost = animal->feed_cost_per_year;
  if (!cost) return 0.0;
  return *cost * static_cast<double>(count);
}

std::int64_t GardenAnimal::totalLaborMinutesPerYear() const {
  std::optional<std::int64_t> perAnimal = ownLaborMinutesPerYear;
  if (!perAnimal && animal) perAnimal = animal->labor_minutes_per_year;
  if (!perAnimal) return 0;
  const std::int64_t m = *perAnimal;
  const std::int64_t base = animal ? animal->labor_base_minutes_per_year.value_or(0) : 0;
  // Each animal adds its share above the base, never less than nothing (also for a negative m).
  const std::int64_t share = std::max<std::int64_t>(0, std::min<std::int64_t>(m - base, m));
  return base + count * share;
}

std::vector<std::string> GardenAnimal::edibleProductLabels(const TranslationLookup& lookup) const {
  std::vector<std::string> labels;
  if (!animal) return labels;
  for (const auto& p : animal->products) {
    auto amount = effectiveAmount(p);
    if (!p.edible || !p.calPerG || !amount) continue;
    std::string unitText;
    if (!p.unit || *p.unit == "pieces") {
      unitText = "";
    } else if (*p.unit == "liter") {
      unitText = "l ";
    } else {
      unitText = *p.unit + " ";
    }
    const std::string key = "tPRODUCT_" + upper(p.type);
    std::string name = translate(lookup, key);
    if (name == key) name = p.type;
    labels.push_back(quantityText(*amount * static_cast<double>(count)) + " " + unitText + name);
  }
  return labels;
}

GardenAnimal GardenAnimal::copyWith(std::optional<Animal> newAnimal) const {
  GardenAnimal copy = *this;
  copy.animal = std::move(newAnimal);
  return copy;
}

bool GardenAnimal::operator==(const GardenAnimal& o) const {
  return id == o.id && gardenId == o.gardenId && userId == o.userId && animalId == o.animalId &&
         animal == o.animal && nickname == o.nickname && breedName == o.breedName && count == o.count &&
         femalesCount == o.femalesCount && birthYear == o.birthYear && acquisitionCost == o.acquisitionCost &&
         status == o.status && jsonContentEqual(moreInfo, o.moreInfo) && productOverrides == o.productOverrides &&
         ownCostPerYear == o.ownCostPerYear && ownLaborMinutesPerYear == o.ownLaborMinutesPerYear;
}

std::size_t GardenAnimal::hash() const {
  std::size_t overrides = productOverrides.size();
  for (const auto& o : productOverrides) overrides = overrides * 31 + hashValues(o.type, o.amountPerYear, o.pricePerUnit);
  return hashValues(id, gardenId, userId, animalId, animal ? animal->hash() : 0, nickname, breedName, count,
                    femalesCount, birthYear, acquisitionCost, status, moreInfo, overrides, ownCostPerYear,
                    ownLaborMinutesPerYear);
}

}  // namespace grv
