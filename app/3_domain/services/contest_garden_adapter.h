#pragma once
// Gardens and contests to the contest scorer: each garden plant with its catalogue plant becomes
// a ContestPlantRow; a garden's site gives its area and world region; a contest and a garden give
// the scorer's input for a contest entry, a garden and weights that of the ordinary garden score.
// Also what a garden's plants cost and whether a catalogue plant may take part in a contest.
// Stateless; plant ages follow the clock's current year.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/services/contest_scorer.h"

namespace grv {

struct DesignContest;
struct Garden;
struct GardenPlant;
struct Plant;

// Numbers, sizes and positions that are not finite are left out (a width or height of 0, no
// hedge length, not placed).
ContestPlantRow contestRowFromGardenPlant(const GardenPlant& gardenPlant);
// −1 for an idea; else the age (3 when the germination year is unknown, never below 0).
std::int64_t contestAgeNow(const GardenPlant& gardenPlant);

// The input of a contest entry: the given plants (else the garden's), the contest's budget,
// weights, missions, poison rule and zone (else the garden's); penalties applied.
ContestScoreInput contestInputFor(const DesignContest& contest, const Garden& garden, bool placedOnly,
                                  const std::optional<std::vector<GardenPlant>>& plants = std::nullopt);
ContestScore scoreContestGarden(const DesignContest& contest, const Garden& garden, bool placedOnly = false,
                                const std::optional<std::vector<GardenPlant>>& plants = std::nullopt);

// The input of the ordinary garden score: every garden plant, no budget limit, no missions, no
// penalties, the given weights.
ContestScoreInput gardenScoreInput(const Garden& garden, bool includeNow, const std::optional<ScoreWeightMap>& weights);
ContestScore scoreGarden(const Garden& garden, const std::optional<ScoreWeightMap>& weights, bool includeNow = false);

// The region of the mean position of the outer ring of the garden's GeoJSON "coordinates"; none
// without such a ring.
std::optional<std::string> contestSiteRegion(const Garden& garden);
// The first of ten latitude/longitude boxes (bounds included) that holds the point; none for a
// point that is not finite or lies in none.
std::optional<std::string> contestRegionOfSite(double latitude, double longitude);
// The stored size when above 0, else the planar area of the outer ring (0 with fewer than 3 positions).
double contestGardenArea(const Garden& garden);
// What the garden plants cost, whatever their status.
double contestBudgetSpent(const std::vector<GardenPlant>& gardenPlants);
// False when the contest's zone is below the plant's minimum zone, when the plant's growth type
// starts with an excluded one, or when the contest lists categories and the plant's is not one.
bool contestCatalogAllows(const Plant& plant, const DesignContest& contest);

}  // namespace grv
