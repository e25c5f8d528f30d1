#pragma once
// The biodiversity figures of a set of species: how many, how many are researched, the best wild
// bee and butterfly plants, caterpillar hosts, bird plants, native and invasive species, and how
// many forage species bloom in each of the ten season phases.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace grv {

struct Plant;

struct GardenBiodiversity {
  std::int64_t speciesCount = 0;       // distinct species (by id)
  std::int64_t researchedCount = 0;    // species with at least one wildlife value
  std::int64_t maxWildBeeSpecies = 0;
  std::optional<std::string> topWildBeePlant;  // the first plant with the most; none when none has any
  std::int64_t maxButterflySpecies = 0;
  std::optional<std::string> topButterflyPlant;
  std::vector<std::string> caterpillarHostPlants;  // sorted names
  std::vector<std::string> birdPlants;             // sorted names (bird value above 1)
  std::int64_t nativeCount = 0;        // native in the German-speaking countries
  std::int64_t nativeKnownCount = 0;   // species for which that is known
  std::array<std::int64_t, 10> bloomByPhase{};  // forage species in bloom per season phase 0..9
  std::vector<std::string> invasivePlants;       // sorted names of species on the EU list

  // nativeCount × 100 ÷ nativeKnownCount, rounded; none when nothing is known.
  std::optional<std::int64_t> nativePercent() const;
  // The phases 1..8 in which no forage species blooms.
  std::vector<int> bloomGaps() const;
  // Any species has wildlife values, or any phase has bloom.
  bool hasData() const;
  bool operator==(const GardenBiodiversity&) const = default;
};

// Species are taken once by id: the first occurrence fixes the order, a later one replaces the
// record. A species is named by its common name, else its Latin name. A forage species (at least
// 10 wild bee species, or nectar or pollen of at least 3) blooms in the phases of its blossom months.
GardenBiodiversity computeGardenBiodiversity(std::span<const Plant> plants);

// The phases 0..9 named in a text split at runs of ",", ".", ";" and white space, each once in the
// order of first appearance; other pieces are ignored.
std::vector<int> parseSeasonPhases(const std::optional<std::string>& text);

// "DE", "AT" or "CH" in any letter case.
bool gardenCountryIsDach(std::string_view countryCode);

}  // namespace grv
