#include "app/3_domain/services/garden_biodiversity.h"

#include <algorithm>
#include <cmath>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/plant.h"

namespace grv {

namespace {

bool isBioSeparator(char c) { return c == ',' || c == '.' || c == ';' || text::isBlankChar(c); }

const std::string& bioNameOf(const Plant& plant) {
  return plant.name_common.empty() ? plant.name_latin : plant.name_common;
}

}  // namespace

std::optional<std::int64_t> GardenBiodiversity::nativePercent() const {
  if (nativeKnownCount == 0) return std::nullopt;
  return static_cast<std::int64_t>(
      std::round(static_cast<double>(nativeCount) * 100 / static_cast<double>(nativeKnownCount)));
}

std::vector<int> GardenBiodiversity::bloomGaps() const {
  std::vector<int> gaps;
  for (int phase = 1; phase <= 8; ++phase)
    if (bloomByPhase[static_cast<std::size_t>(phase)] == 0) gaps.push_back(phase);
  return gaps;
}

bool GardenBiodiversity::hasData() const {
  return researchedCount > 0 || std::any_of(bloomByPhase.begin(), bloomByPhase.end(), [](auto n) { return n > 0; });
}

std::vector<int> parseSeasonPhases(const std::optional<std::string>& text) {
  std::vector<int> phases;
  if (!text) return phases;
  const std::string& s = *text;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isBioSeparator(s[i])) ++i;
    std::size_t end = i;
    while (end < s.size() && !isBioSeparator(s[end])) ++end;
    const std::string_view piece(s.data() + i, end - i);
    if (!piece.empty() && piece.size() <= 3 &&
        std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      int value = 0;
      for (char c : piece) value = value * 10 + (c - '0');
      if (value <= 9 && std::find(phases.begin(), phases.end(), value) == phases.end()) phases.push_back(value);
    }
    i = end;
  }
  return phases;
}

bool gardenCountryIsDach(std::string_view countryCode) {
  const std::string code = text::upper(countryCode);
  return code == "DE" || code == "AT" || code == "CH";
}

GardenBiodiversity computeGardenBiodiversity(std::span<const Plant> plants) {
  std::vector<const Plant*> species;
  for (const Plant& plant : plants) {
    auto same = std::find_if(species.begin(), species.end(), [&](const Plant* p) { return p->id == plant.id; });
    if (same == species.end()) {
      species.push_back(&plant);
    } else {
      *same = &plant;
    }
  }
  GardenBiodiversity bio;
  bio.speciesCount = static_cast<std::int64_t>(species.size());
  for (const Plant* p : species) {
    const std::string& name = bioNameOf(*p);
    if (p->wild_bee_species || p->butterfly_species || p->beetle_species || p->caterpillar_host || p->bird_value ||
        p->wildlife_value) {
      ++bio.researchedCount;
    }
    const std::int64_t bees = p->wild_bee_species.value_or(0);
    if (bees > bio.maxWildBeeSpecies) {
      bio.maxWildBeeSpecies = bees;
      bio.topWildBeePlant = name;
    }
    const std::int64_t butterflies = p->butterfly_species.value_or(0);
    if (butterflies > bio.maxButterflySpecies) {
      bio.maxButterflySpecies = butterflies;
      bio.topButterflyPlant = name;
    }
    if (p->caterpillar_host.value_or(false)) bio.caterpillarHostPlants.push_back(name);
    if (p->bird_value.value_or(0) > 1) bio.birdPlants.push_back(name);
    if (p->eu_invasive_listed) bio.invasivePlants.push_back(name);
    if (p->native_dach) {
      ++bio.nativeKnownCount;
      if (*p->native_dach) ++bio.nativeCount;
    }
    if (bees >= 10 || p->nectar.value_or(0) >= 3 || p->pollen.value_or(0) >= 3) {
      for (int phase : parseSeasonPhases(p->blossom_months)) ++bio.bloomByPhase[static_cast<std::size_t>(phase)];
    }
  }
  std::sort(bio.caterpillarHostPlants.begin(), bio.caterpillarHostPlants.end());
  std::sort(bio.birdPlants.begin(), bio.birdPlants.end());
  std::sort(bio.invasivePlants.begin(), bio.invasivePlants.end());
  return bio;
}

}  // namespace grv
