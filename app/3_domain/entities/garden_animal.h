#pragma once
// GardenAnimal: a group of animals of one catalogue species kept in one garden, with the
// user's names, costs, labour and per-garden corrections of the catalogue's product figures.
// Every yearly figure is for the whole group (catalogue values are per animal).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/translation_lookup.h"
#include "app/3_domain/entities/animal.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

// A per-garden correction of one product's figures; each number replaces the catalogue's own.
struct GardenAnimalProductOverride {
  std::string type;  // the AnimalProduct type it corrects (exact match)
  std::optional<double> amountPerYear;
  std::optional<double> pricePerUnit;

  // {"type", "amount_per_year", "price_per_unit"}; absent numbers as null.
  Json toMap() const;
  bool operator==(const GardenAnimalProductOverride&) const = default;
};

struct GardenAnimal {
  std::optional<std::int64_t> id;        // "id"; absent before the first save
  std::optional<std::int64_t> gardenId;  // "garden_id"
  std::optional<std::string> userId;     // "user_id"
  std::int64_t animalId = 0;             // "animal_id"
  std::optional<Animal> animal;          // the joined catalogue record
  std::optional<std::string> nickname;   // "nickname"
  std::optional<std::string> breedName;  // "breed_name"
  std::int64_t count = 0;                // "count"
  std::optional<std::int64_t> femalesCount;      // "females_count"
  std::optional<std::int64_t> birthYear;         // "birthyear"
  std::optional<double> acquisitionCost;         // "acquisition_cost"
  std::string status = "alive";                  // "status"
  std::optional<Json> moreInfo;                  // "more_info"
  std::vector<GardenAnimalProductOverride> productOverrides;  // "product_overrides"
  std::optional<double> ownCostPerYear;                // "own_cost_per_year", per animal
  std::optional<std::int64_t> ownLaborMinutesPerYear;  // "own_labor_minutes_per_year", per animal
  std::optional<DateTime> createdAt;                   // "created_at"
  std::optional<DateTime> lastEdit;                    // "last_edit"

  // The map written on insert and update; id, user id, catalogue record and time stamps are
  // assigned by the backend and never written.
  Json toInsertMap() const;

  std::string displayName() const;
  std::optional<double> effectiveAmount(const AnimalProduct& product) const;
  std::optional<double> effectivePrice(const AnimalProduct& product) const;

  double totalKcalPerYear() const;
  double totalProteinGramPerYear() const;
  double totalFatGramPerYear() const;
  double totalCarbsGramPerYear() const;
  double totalRevenuePerYear() const;
  double totalCostPerYear() const;
  std::int64_t totalLaborMinutesPerYear() const;
  // "300 Eggs", "1.5 l Milk": one label per edible product with calories and an amount.
  std::vector<std::string> edibleProductLabels(const TranslationLookup& lookup) const;

  // A copy with another catalogue record; everything else, time stamps included, is kept.
  GardenAnimal copyWith(std::optional<Animal> animal) const;

  // Fields up to own labour minutes; the time stamps take no part.
  bool operator==(const GardenAnimal& other) const;
  std::size_t hash() const;

 private:
  const GardenAnimalProductOverride* overrideFor(const std::string& type) const;
  double nutrientGramPerYear(std::optional<double> AnimalProduct::*nutrient) const;
};

}  // namespace grv

template <>
struct std::hash<grv::GardenAnimal> {
  std::size_t operator()(const grv::GardenAnimal& a) const { return a.hash(); }
};
