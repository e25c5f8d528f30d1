#include "app/3_domain/services/thorny_plants.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/plant.h"
#include "platform/text/letter_case.h"

namespace grv {

namespace {

constexpr std::string_view kThornyGenera[] = {
    "acacia",    "aralia",      "berberis",   "bougainvillea", "carissa",  "chaenomeles", "colletia",  "crataegus",
    "cylindropuntia", "dovyalis", "eleutherococcus", "flacourtia", "gleditsia", "hippophae", "lycium", "maclura",
    "opuntia",   "paliurus",    "parkinsonia", "poncirus",     "prosopis", "pyracantha",  "robinia",   "rosa",
    "rubus",     "senegalia",   "smilax",     "ulex",          "vachellia", "zanthoxylum", "ziziphus"};
constexpr std::string_view kThornySpecies[] = {"citrus trifoliata", "elaeagnus angustifolia", "prunus spinosa",
                                               "pyrus pyraster",    "rhamnus cathartica",     "ribes uva-crispa",
                                               "malus sylvestris"};

bool thornyByName(const std::string& name) {
  std::vector<std::string> words;
  std::string current;
  for (char c : name) {
    if (text::isBlankChar(c)) {
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  if (words.empty()) return false;
  if (std::find(std::begin(kThornyGenera), std::end(kThornyGenera), words[0]) != std::end(kThornyGenera)) return true;
  const std::string species = words.size() > 1 ? words[0] + " " + words[1] : words[0];
  return std::find(std::begin(kThornySpecies), std::end(kThornySpecies), species) != std::end(kThornySpecies);
}

}  // namespace

bool isThornyPlant(const Plant& plant) { return isThornyLatin(plant.name_latin); }

bool isThornyLatin(std::string_view latinName) {
  const std::string name = unicodeLower(text::trim(latinName));
  if (name.empty()) return false;
  static std::mutex mutex;
  static std::unordered_map<std::string, bool> cache;  // grows by one entry per distinct name
  std::lock_guard lock(mutex);
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, thornyByName(name)).first;
  return it->second;
}

}  // namespace grv
