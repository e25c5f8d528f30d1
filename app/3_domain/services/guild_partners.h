#pragma once
// GuildPartners: the rules behind plant guilds. A tree or large shrub on the garden map (the
// anchor) gets partner plants planted under and around it; each partner carries the anchor's
// garden plant id in its extra information under "_guild_anchor".
//
// Membership, planting distance, crown radius, purchase age and width, underplantability, the
// ranking of catalogue plants as partners with their hints, guild roles, root classes and the
// walnut test. All static and pure; only the current calendar year (clock()) is read.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/lat_lng.h"
#include "app/3_domain/services/planting_suitability.h"

namespace grv {

struct Garden;

// The roles a plant can fill in a guild, in this order.
enum class GuildRole { nurse, placenta, groundcover, nitrogen, mulch, erosion, pollinators, accumulator };
// The coarse root depth of a plant.
enum class RootClass { shallow, deep, heart, unknown };
// The reasons shown beside a ranked partner: rootComplement, shadeTolerant and fitsSite speak for
// it, staysBelow is silent, the others speak against it.
enum class GuildHint { rootComplement, rootCompetition, shadeTolerant, needsSun, staysBelow, tooTall, fitsSite, siteProblem, juglone };

std::string toString(GuildRole role);  // "GuildRole.nurse"
std::string toString(RootClass rootClass);
std::string toString(GuildHint hint);

// One ranked partner.
struct GuildCandidate {
  PlantRef plant;
  double score = 0;                 // higher is better, −18..7
  std::vector<GuildRole> roles;     // in GuildRole order
  std::vector<GuildHint> hints;     // in the order the ranking issued them
  SuitabilityResult suitability;    // of the partner at the judged spot
};

struct GuildPartners {
  // The anchor id stored under "_guild_anchor": an integer, another number truncated, or a text
  // read as an integer (blanks around it, an optional sign, decimal digits or hexadecimal digits
  // behind "0x"); none otherwise.
  static std::optional<std::int64_t> anchorIdOf(const GardenPlant& plant);
  // The living (neither dead nor transplanted) members of the anchor's guild, in list order;
  // none for an anchor without id.
  static std::vector<GardenPlant> membersOf(const GardenPlant& anchor, const std::vector<GardenPlant>& plants);
  // The living members of every anchor, by anchor id in order of first member.
  static std::vector<std::pair<std::int64_t, std::vector<GardenPlant>>> byAnchor(const std::vector<GardenPlant>& plants);

  // 0.8 × the species width, at least 0.25 m.
  static double plantingDistanceM(const Plant& plant);
  // Half the larger of (maxWidth, else the species width) and the diameter, at least 0.5 m.
  static double maxCrownRadiusM(const GardenPlant& plant);
  // The age at which the plant is bought: 1 for "PA"/"PB", 2 for other "P…" forms, 3 otherwise;
  // at most its maximum age (when that is 1 or more), at least 1.
  static std::int64_t purchaseAgeOf(const Plant& plant);
  // The crown width at the purchase age (growth model, site factor 1), at least 0.1 m.
  static double purchaseWidthM(const Plant& plant);
  // Not a hedge, and a tree ("B…"), or a shrub ("S…") at least 1.2 m wide.
  static bool isUnderplantable(const GardenPlant& plant);
  // The species' specific uses: brackets and double quotes removed, split at ",", trimmed,
  // lower-cased, empty ones dropped.
  static std::vector<std::string> uses(const Plant& plant);

  // Every catalogue plant but the anchor's species and water plants as a partner of the anchor,
  // best first (equal scores by lower-cased common name), with its roles, hints and its
  // suitability at the judged spot among the garden's plants (the anchor allowing underplanting).
  static std::vector<GuildCandidate> rank(const GardenPlant& anchor, const LatLng& anchorPosition,
                                          std::span<const PlantRef> catalogue, const Garden& garden,
                                          const std::vector<GardenPlant>& gardenPlants);
  static std::vector<GuildRole> rolesOf(const Plant& plant);
  // "T" deep, else "F" or "A" shallow, else "H" or "K" heart, else unknown (upper-cased).
  static RootClass rootClass(std::string_view rootType);
  // The spot where a partner's site is judged: 0.6 × the anchor's crown radius (at least 0.6 m)
  // towards the equator from the anchor, at 110540 m per degree of latitude.
  static LatLng spotNear(const GardenPlant& anchor, const LatLng& anchorPosition);
  // The Latin name, lower-cased, begins with "juglans".
  static bool isWalnut(const Plant& plant);
};

}  // namespace grv
