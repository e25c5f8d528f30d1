#include "app/3_domain/services/guild_partners.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/growth_model.h"
#include "platform/text/letter_case.h"

namespace grv {

namespace {

// An integer text: blanks around it, an optional sign, decimal digits or "0x" and hexadecimal digits.
std::optional<std::int64_t> guildIntegerText(std::string_view raw) {
  const std::string t = text::trim(raw);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  int base = 10;
  if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == t.size()) return std::nullopt;
  std::uint64_t value = 0;
  for (; i < t.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    if (value > (static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - digit) / base)
      return std::nullopt;
    value = value * base + digit;
  }
  const auto v = static_cast<std::int64_t>(value);
  return negative ? -v : v;
}

bool isLivingPartner(const GardenPlant& gp) {
  return gp.plantStatus != PlantStatus::dead && gp.plantStatus != PlantStatus::transplanted;
}

bool guildStartsWith(const std::string& growtype, char c) {
  return !growtype.empty() && std::toupper(static_cast<unsigned char>(growtype.front())) == c;
}

}  // namespace

std::string toString(GuildRole role) {
  static constexpr const char* kNames[] = {"nurse",   "placenta", "groundcover", "nitrogen",
                                           "mulch",   "erosion",  "pollinators", "accumulator"};
  return std::string("GuildRole.") + kNames[static_cast<int>(role)];
}

std::string toString(RootClass rootClass) {
  static constexpr const char* kNames[] = {"shallow", "deep", "heart", "unknown"};
  return std::string("RootClass.") + kNames[static_cast<int>(rootClass)];
}

std::string toString(GuildHint hint) {
  static constexpr const char* kNames[] = {"rootComplement", "rootCompetition", "shadeTolerant",
                                           "needsSun",       "staysBelow",      "tooTall",
                                           "fitsSite",       "siteProblem",     "juglone"};
  return std::string("GuildHint.") + kNames[static_cast<int>(hint)];
}

std::optional<std::int64_t> GuildPartners::anchorIdOf(const GardenPlant& plant) {
  if (!plant.moreInfo || !plant.moreInfo->is_object()) return std::nullopt;
  auto v = plant.moreInfo->find("_guild_anchor");
  if (v == plant.moreInfo->end()) return std::nullopt;
  if (v->is_number_integer() && !v->is_number_unsigned()) return v->get<std::int64_t>();
  if (v->is_number()) return truncateToInt64(v->get<double>());
  if (v->is_string()) return guildIntegerText(v->get<std::string>());
  return std::nullopt;
}

std::vector<GardenPlant> GuildPartners::membersOf(const GardenPlant& anchor, const std::vector<GardenPlant>& plants) {
  std::vector<GardenPlant> out;
  if (!anchor.id) return out;
  for (const auto& gp : plants)
    if (isLivingPartner(gp) && anchorIdOf(gp) == anchor.id) out.push_back(gp);
  return out;
}

std::vector<std::pair<std::int64_t, std::vector<GardenPlant>>> GuildPartners::byAnchor(
    const std::vector<GardenPlant>& plants) {
  std::vector<std::pair<std::int64_t, std::vector<GardenPlant>>> out;
  for (const auto& gp : plants) {
    const auto anchor = anchorIdOf(gp);
    if (!anchor || !isLivingPartner(gp)) continue;
    auto entry = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == *anchor; });
    if (entry == out.end()) entry = out.insert(out.end(), {*anchor, {}});
    entry->second.push_back(gp);
  }
  return out;
}

double GuildPartners::plantingDistanceM(const Plant& plant) {
  const double d = 0.8 * plant.width;
  return d > 0.25 ? d : 0.25;
}

double GuildPartners::maxCrownRadiusM(const GardenPlant& plant) {
  const auto usable = [](std::optional<double> v) { return v && std::isfinite(*v) ? *v : 0.0; };
  const double width = plant.maxWidth ? usable(plant.maxWidth) : usable(plant.plant->width);
  const double r = std::max(width, usable(plant.diameter)) / 2.0;
  return r > 0.5 ? r : 0.5;
}

std::int64_t GuildPartners::purchaseAgeOf(const Plant& plant) {
  const std::string code = text::upper(plant.growtype);
  const std::int64_t base = code == "PA" || code == "PB" ? 1 : code.starts_with("P") ? 2 : 3;
  const std::int64_t cap = plant.age_max < 1 ? base : plant.age_max;
  return std::max<std::int64_t>(std::min(base, cap), 1);
}

double GuildPartners::purchaseWidthM(const Plant& plant) {
  const double w = GrowthModel::estimatedWidthAtAge(purchaseAgeOf(plant), plant);
  return w > 0.1 ? w : 0.1;
}

bool GuildPartners::isUnderplantable(const GardenPlant& plant) {
  if (plant.isHedge) return false;
  const Plant& p = plant.plant.get();
  return guildStartsWith(p.growtype, 'B') || (guildStartsWith(p.growtype, 'S') && p.width >= 1.2);
}

std::vector<std::string> GuildPartners::uses(const Plant& plant) {
  std::vector<std::string> out;
  if (!plant.specificuse) return out;
  std::string cleaned;
  for (char c : *plant.specificuse)
    if (c != '[' && c != ']' && c != '"') cleaned += c;
  const std::string lowered = unicodeLower(cleaned);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= lowered.size(); ++i) {
    if (i < lowered.size() && lowered[i] != ',') continue;
    std::string token = text::trim(std::string_view(lowered).substr(start, i - start));
    start = i + 1;
    if (!token.empty()) out.push_back(std::move(token));
  }
  return out;
}

RootClass GuildPartners::rootClass(std::string_view rootType) {
  const std::string code = text::upper(rootType);
  if (text::contains(code, "T")) return RootClass::deep;
  if (text::contains(code, "F") || text::contains(code, "A")) return RootClass::shallow;
  if (text::contains(code, "H") || text::contains(code, "K")) return RootClass::heart;
  return RootClass::unknown;
}

bool GuildPartners::isWalnut(const Plant& plant) { return unicodeLower(plant.name_latin).starts_with("juglans"); }

std::vector<GuildRole> GuildPartners::rolesOf(const Plant& plant) {
  const bool woody = guildStartsWith(plant.growtype, 'B') || guildStartsWith(plant.growtype, 'S');
  const auto u = uses(plant);
  const auto hasUse = [&](std::string_view token) { return std::find(u.begin(), u.end(), token) != u.end(); };
  const bool accumulator =
      text::contains(text::upper(plant.dynacc.value_or("")), "D") || text::contains(text::upper(plant.nitrogenbinder), "D");
  const bool mulch = hasUse("compost") || hasUse("garden") || accumulator;
  const bool pioneer = text::contains(text::upper(plant.pioneer.value_or("")), "P");
  const bool fast = plant.growrate == 4 || plant.growrate == 5;
  const bool fixer = plant.fixesNitrogen();
  const std::string form = text::upper(plant.growtype);
  std::vector<GuildRole> roles;
  if (woody && fast && (fixer || mulch || pioneer)) roles.push_back(GuildRole::nurse);
  if (form == "PA" || form == "PB") roles.push_back(GuildRole::placenta);
  if (plant.groundcoverer) roles.push_back(GuildRole::groundcover);
  if (fixer) roles.push_back(GuildRole::nitrogen);
  if (mulch) roles.push_back(GuildRole::mulch);
  if (hasUse("erosion") || text::contains(text::upper(plant.slope.value_or("")), "H")) roles.push_back(GuildRole::erosion);
  if (plant.nectar.value_or(0) > 2 || plant.wild_bee_species.value_or(0) > 9) roles.push_back(GuildRole::pollinators);
  if (accumulator) roles.push_back(GuildRole::accumulator);
  return roles;
}

LatLng GuildPartners::spotNear(const GardenPlant& anchor, const LatLng& anchorPosition) {
  const double shift = std::max(0.6 * projectedCrownRadiusM(anchor), 0.6) / 110540.0;
  return LatLng{anchorPosition.latitude >= 0 ? anchorPosition.latitude - shift : anchorPosition.latitude + shift,
                anchorPosition.longitude};
}

std::vector<GuildCandidate> GuildPartners::rank(const GardenPlant& anchor, const LatLng& anchorPosition,
                                                std::span<const PlantRef> catalogue, const Garden& garden,
                                                const std::vector<GardenPlant>& gardenPlants) {
  std::vector<SuitabilityNeighbor> neighbours;
  for (const auto& gp : gardenPlants) {
    std::vector<SuitabilityNeighbor> own;
    if (anchor.id && gp.id == anchor.id) {
      GardenPlant open = gp;
      open.sublayerPossible = true;
      own = SuitabilityNeighbor::fromGardenPlant(open);
    } else {
      own = SuitabilityNeighbor::fromGardenPlant(gp);
    }
    neighbours.insert(neighbours.end(), own.begin(), own.end());
  }
  const LatLng spot = spotNear(anchor, anchorPosition);
  const Plant& a = anchor.plant.get();
  const RootClass anchorRoots = rootClass(a.roottype);
  const double anchorHeight = a.height;
  const bool walnut = isWalnut(a);
  const bool anchorFixes = a.fixesNitrogen();
  const std::int64_t year = DateTime::now().year();

  std::vector<GuildCandidate> out;
  for (const PlantRef& ref : catalogue) {
    const Plant& p = ref.get();
    if (p.id == a.id || guildStartsWith(p.growtype, 'W')) continue;
    GuildCandidate c;
    c.plant = ref;
    const RootClass roots = rootClass(p.roottype);
    if ((anchorRoots == RootClass::shallow && roots == RootClass::deep) ||
        (anchorRoots == RootClass::deep && roots == RootClass::shallow)) {
      c.score += 3;
      c.hints.push_back(GuildHint::rootComplement);
    } else if (anchorRoots == RootClass::shallow && roots == RootClass::shallow) {
      c.score -= 2;
      c.hints.push_back(GuildHint::rootCompetition);
    } else if (roots == RootClass::heart) {
      c.score += 0.5;
    }
    if (anchorHeight > 0) {
      if (p.height > 0.8 * anchorHeight) {
        c.score -= 4;
        c.hints.push_back(GuildHint::tooTall);
      } else {
        c.score += 1;
        c.hints.push_back(GuildHint::staysBelow);
      }
    }
    if (p.shadowtolerance >= 3) {
      c.score += 2;
      c.hints.push_back(GuildHint::shadeTolerant);
    } else if (p.shadowtolerance == 2) {
      c.score += 1;
    } else {
      c.score -= 1;
      c.hints.push_back(GuildHint::needsSun);
    }
    if (p.fixesNitrogen() && !anchorFixes) c.score += 1;
    if (walnut) {
      const std::string latin = unicodeLower(p.name_latin);
      const std::string genus = latin.substr(0, latin.find(' '));
      static constexpr std::string_view kSensitiveGenera[] = {"malus", "pisum", "betula", "pinus", "asparagus", "rubus"};
      static constexpr std::string_view kSensitiveFamilies[] = {"Solanaceae", "Ericaceae", "Brassicaceae"};
      const bool sensitive =
          std::find(std::begin(kSensitiveGenera), std::end(kSensitiveGenera), genus) != std::end(kSensitiveGenera) ||
          std::find(std::begin(kSensitiveFamilies), std::end(kSensitiveFamilies), p.family) !=
              std::end(kSensitiveFamilies);
      if (sensitive) {
        c.score -= 6;
        c.hints.push_back(GuildHint::juglone);
      }
    }
    GardenPlant test;
    test.gardenId = anchor.gardenId;
    test.plant = ref;
    test.germYear = year;
    test.copies = 1;
    test.plantStatus = PlantStatus::idea;
    test.isPlanted = false;
    test.isHedge = false;
    test.sublayerPossible = false;
    c.suitability = evaluatePlantingSuitability(spot, garden, test, neighbours);
    const double s = c.suitability.score;
    if (s >= 1.75) c.hints.push_back(GuildHint::siteProblem);
    else if (s < 0.6) c.hints.push_back(GuildHint::fitsSite);
    c.score -= 5 * c.suitability.severity();
    c.roles = rolesOf(p);
    out.push_back(std::move(c));
  }
  // Best first; equal scores by lower-cased common name (each name lowered once).
  std::vector<std::pair<std::string, std::size_t>> order;
  order.reserve(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) order.emplace_back(unicodeLower(out[i].plant->name_common), i);
  std::stable_sort(order.begin(), order.end(), [&](const auto& x, const auto& y) {
    if (out[x.second].score != out[y.second].score) return out[x.second].score > out[y.second].score;
    return x.first < y.first;
  });
  std::vector<GuildCandidate> sorted;
  sorted.reserve(out.size());
  for (const auto& [name, i] : order) sorted.push_back(std::move(out[i]));
  return sorted;
}

}  // namespace grv
