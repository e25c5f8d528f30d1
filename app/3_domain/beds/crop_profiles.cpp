#include "app/3_domain/beds/crop_profiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/season_span.h"
#include "platform/text/letter_case.h"

namespace grv {
namespace {

// Characters (code points) of a UTF-8 text.
std::size_t cropTextChars(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Two profiles are of one genus when the first tokens of their first Latin sets are equal and not empty.
bool cropSameGenus(const CropProfile& a, const CropProfile& b) {
  if (a.latin.empty() || b.latin.empty() || a.latin.front().empty() || b.latin.front().empty()) return false;
  const std::string& ga = a.latin.front().front();
  return !ga.empty() && ga == b.latin.front().front();
}

CropFeeder cropFamilyFeeder(const std::string& family, std::int64_t soilFertility) {
  static const std::set<std::string> heavy{"Brassicaceae", "Solanaceae", "Cucurbitaceae"};
  static const std::set<std::string> medium{"Apiaceae", "Amaranthaceae", "Polygonaceae", "Rosaceae"};
  static const std::set<std::string> light{"Asteraceae",   "Amaryllidaceae", "Lamiaceae",
                                           "Boraginaceae", "Valerianaceae",  "Caprifoliaceae"};
  if (heavy.contains(family)) return CropFeeder::heavy;
  if (family == "Fabaceae") return CropFeeder::soilBuilder;
  if (medium.contains(family)) return CropFeeder::medium;
  if (light.contains(family)) return CropFeeder::light;
  if (soilFertility > 4) return CropFeeder::heavy;
  if (soilFertility > 2) return CropFeeder::medium;
  return CropFeeder::light;
}

CropProfile genericCropProfile(const Plant& plant) {
  CropProfile p;
  p.key = "plant_" + std::to_string(plant.id);
  p.family = normaliseFamily(plant.family);
  const std::string growType = text::upper(plant.growtype);
  p.cycle = growType == "PA" ? CropCycle::annual : growType == "PB" ? CropCycle::biennial : CropCycle::perennial;
  const double w = plant.width * 100.0;
  p.inRowCm = std::isfinite(w) && w > 0 ? static_cast<int>(std::round(std::clamp(0.8 * w, 5.0, 150.0))) : 30;
  p.rowCm = static_cast<int>(std::round(std::clamp(1.3 * p.inRowCm, 15.0, 200.0)));
  p.sowMonths = CropProfiles::monthsFromSeasonAxis(plant.seeds_month);
  p.feeder = cropFamilyFeeder(p.family, plant.soilfertility);
  const bool annual = p.cycle == CropCycle::annual;
  const bool perennial = p.cycle == CropCycle::perennial;
  if (!p.sowMonths.empty()) p.daysDirect = annual ? 180 : 240;
  p.daysTransplant = annual ? 140 : 180;
  p.nurseryDays = 35;
  p.harvestWindowDays = perennial ? 60 : 30;
  p.plantOutMonths = perennial ? std::vector<int>{4, 5, 9} : std::vector<int>{5, 6};
  p.frostTender = plant.frostrisk;
  p.generic = true;
  return p;
}

struct CropCacheEntry {
  const CropProfile* profile = nullptr;
  int strength = 0;
};

// The process-wide profiles per plant id; generic profiles are owned by `generics` (stable addresses).
struct CropProfileCache {
  std::mutex mutex;
  std::unordered_map<std::int64_t, CropCacheEntry> byPlant;
  std::deque<CropProfile> generics;
};

CropProfileCache& cropProfileCache() {
  static CropProfileCache cache;
  return cache;
}

const CropCacheEntry& cropEntryFor(const Plant& plant) {
  CropProfileCache& cache = cropProfileCache();
  std::lock_guard lock(cache.mutex);
  if (auto it = cache.byPlant.find(plant.id); it != cache.byPlant.end()) return it->second;
  const CropProfile* a = CropProfiles::matchCurated(plant.name_latin);
  const CropProfile* b = CropProfiles::matchCurated(plant.name_latin, plant.name_common);
  int strength = a ? 2 : b ? 1 : 0;
  if (strength == 1 && b->family != normaliseFamily(plant.family)) {
    strength = 0;
    b = nullptr;
  }
  const CropProfile* profile = b;
  if (!profile) profile = &cache.generics.emplace_back(genericCropProfile(plant));
  return cache.byPlant.emplace(plant.id, CropCacheEntry{profile, strength}).first->second;
}

}  // namespace

const CropProfile* CropProfiles::curatedByKey(std::string_view key) {
  static const std::unordered_map<std::string, const CropProfile*> byKey = [] {
    std::unordered_map<std::string, const CropProfile*> m;
    for (const CropProfile& p : curated()) m.emplace(p.key, &p);
    return m;
  }();
  auto it = byKey.find(std::string(key));
  return it == byKey.end() ? nullptr : it->second;
}

const CropProfile& CropProfiles::forPlant(const Plant& plant) { return *cropEntryFor(plant).profile; }

int CropProfiles::matchStrength(const Plant& plant) { return cropEntryFor(plant).strength; }

const CropProfile* CropProfiles::matchCurated(std::string_view latin, std::string_view common) {
  const std::string l = unicodeLower(latin);
  const CropProfile* best = nullptr;
  std::size_t bestTokens = 0;
  for (const CropProfile& p : curated()) {
    for (const std::vector<std::string>& set : p.latin) {
      const bool all = std::all_of(set.begin(), set.end(), [&](const std::string& t) { return text::contains(l, t); });
      if (all && set.size() > bestTokens) {
        best = &p;
        bestTokens = set.size();
      }
    }
  }
  const std::string c = unicodeLower(common);
  if (c.empty()) return best;
  const CropProfile* candidate = nullptr;
  std::size_t longest = 0;
  for (const CropProfile& p : curated()) {
    if (best && !cropSameGenus(p, *best)) continue;
    for (const std::string& name : p.names) {
      const std::size_t chars = cropTextChars(name);
      if (chars >= 4 && chars > longest && text::contains(c, name)) {
        candidate = &p;
        longest = chars;
      }
    }
  }
  return candidate ? candidate : best;
}

bool CropProfiles::isHerb(const Plant& plant) {
  const CropProfile& p = forPlant(plant);
  if (!p.generic) {
    static const std::set<std::string> herbs{"parsley", "dill",      "coriander", "chives",
                                             "basil",   "savory",    "chamomile", "borage"};
    return herbs.contains(p.key);
  }
  const std::string growType = text::upper(plant.growtype);
  if (growType == "B" || growType == "K" || growType == "W") return false;
  if (p.family == "Lamiaceae") return true;
  return plant.edible_use && text::contains(*plant.edible_use, "Spices");
}

std::vector<int> CropProfiles::monthsFromSeasonAxis(const std::optional<std::string>& seasonText) {
  if (!seasonText || text::isBlank(*seasonText)) return {};
  const SeasonSpan span = SeasonSpan::parseAuto(seasonText);
  std::set<int> months;
  for (int phase = 0; phase <= 9; ++phase) {
    if (!span.coversSeason(phase)) continue;
    if (phase == 0) {
      months.insert(12);
      months.insert(1);
    } else {
      months.insert(phase + 2);
    }
  }
  return {months.begin(), months.end()};
}

std::string normaliseFamily(std::string_view family) {
  static const std::unordered_map<std::string, std::string> synonyms{
      {"alliaceae", "Amaryllidaceae"}, {"amaryllidaceae", "Amaryllidaceae"}, {"chenopodiaceae", "Amaranthaceae"},
      {"amaranthaceae", "Amaranthaceae"}, {"leguminosae", "Fabaceae"},      {"papilionaceae", "Fabaceae"},
      {"fabaceae", "Fabaceae"},           {"cruciferae", "Brassicaceae"},   {"brassicaceae", "Brassicaceae"},
      {"compositae", "Asteraceae"},       {"asteraceae", "Asteraceae"},     {"umbelliferae", "Apiaceae"},
      {"apiaceae", "Apiaceae"},           {"gramineae", "Poaceae"},         {"poaceae", "Poaceae"},
      {"labiatae", "Lamiaceae"},          {"lamiaceae", "Lamiaceae"},       {"solanaceae", "Solanaceae"},
      {"cucurbitaceae", "Cucurbitaceae"},
  };
  const std::string trimmed = text::trim(family);
  const std::string t = unicodeLower(trimmed);
  if (auto it = synonyms.find(t); it != synonyms.end()) return it->second;
  if (t.empty() || t == "unknown") return "Unknown";
  // The first character upper case (families are Latin words), the rest lower case.
  std::string out = t;
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

int familyBreakYears(std::string_view family) {
  if (family == "Brassicaceae" || family == "Solanaceae" || family == "Amaryllidaceae" || family == "Fabaceae") return 4;
  if (family == "Apiaceae" || family == "Cucurbitaceae" || family == "Amaranthaceae") return 3;
  return 2;
}

}  // namespace grv
