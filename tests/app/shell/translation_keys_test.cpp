// Every key the code looks up has an English text: each literal key in the app's sources (the
// "t..." keys anywhere, the lower-case ones where tr/qtr take them), and each key of the families
// that the code builds from a prefix and a value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/1_presentation/garden/widgets/garden_visibility_dialog.h"
#include "app/1_presentation/garden/sharing/share_garden_sheet.h"
#include "app/1_presentation/garden/garden_creation_v2/wizard_tiles.h"
#include "app/2_application/garden_photo_manager/garden_photo_manager_cubit.h"
#include "app/3_domain/entities/garden_enums.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/plant_report.h"
#include "app/3_domain/entities/user_rank.h"
#include "app/3_domain/services/boundary_rules.h"
#include "app/3_domain/services/season_phases.h"
#include "platform/i18n/asset_root.h"
#include "platform/json/json.h"

namespace grv {
namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool isKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Every string literal of the form "t" + a capital or digit + letters, digits and "_", except "t"
// + digits alone: those are named text arguments ("t0", "t5" of the temperature texts), not keys.
std::set<std::string> literalKeys(const std::filesystem::path& folder) {
  std::set<std::string> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string text = readFile(entry.path());
    for (std::size_t pos = text.find("\"t"); pos != std::string::npos; pos = text.find("\"t", pos + 1)) {
      std::size_t end = pos + 2;
      if (end >= text.size() || !(std::isupper(static_cast<unsigned char>(text[end])) ||
                                  std::isdigit(static_cast<unsigned char>(text[end])))) {
        continue;
      }
      bool digitsOnly = true;
      for (; end < text.size() && isKeyChar(text[end]); ++end)
        digitsOnly = digitsOnly && std::isdigit(static_cast<unsigned char>(text[end]));
      if (end < text.size() && text[end] == '"' && !digitsOnly) keys.insert(text.substr(pos + 1, end - pos - 1));
    }
  }
  return keys;
}

// The lower-case keys ("welcome", "sign_in") that the code looks up directly: the literal first
// argument of tr(...) or qtr(...).
std::set<std::string> lookedUpLowerCaseKeys(const std::filesystem::path& folder) {
  std::set<std::string> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string text = readFile(entry.path());
    for (std::size_t pos = text.find("tr(\""); pos != std::string::npos; pos = text.find("tr(\"", pos + 1)) {
      if (pos > 0 && (isKeyChar(text[pos - 1]) && text[pos - 1] != 'q')) continue;
      std::size_t end = pos + 4;
      if (end + 1 >= text.size() || !std::islower(static_cast<unsigned char>(text[end]))) continue;
      const unsigned char second = static_cast<unsigned char>(text[end + 1]);
      if (text[end] == 't' && (std::isupper(second) || std::isdigit(second))) continue;  // a "t..." key, checked above
      while (end < text.size() && isKeyChar(text[end])) ++end;
      if (end < text.size() && text[end] == '"') keys.insert(text.substr(pos + 4, end - pos - 4));
    }
  }
  return keys;
}

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

// The keys of each family, built the way the code builds them.
std::map<std::string, std::vector<std::string>> prefixFamilies() {
  std::map<std::string, std::vector<std::string>> families;
  for (GardenType type : kAllGardenTypes) families["tGARDEN_TYPE_"].push_back(gardenTypeLabelKey(type));
  for (PlantLayer layer : kAllPlantLayers) families["tLAYER_"].push_back("tLAYER_" + std::string(toCode(layer)));
  for (auto category : {PlantReportCategory::basics, PlantReportCategory::location, PlantReportCategory::usage,
                        PlantReportCategory::texts, PlantReportCategory::photo, PlantReportCategory::other}) {
    families["tPLANT_REPORT_CAT_"].push_back(PlantReportCategoryX::labelKey(category));
  }
  // The region names of the boundary-distance law, the rule of thumb included.
  for (const auto& set : kBoundaryRuleSets) families["tBD_REG_"].push_back("tBD_REG_" + set->id);
  families["tBD_REG_"].push_back("tBD_REG_" + kBoundaryFallbackRules->id);
  // The product types of the animal catalogue that the app knows by name (others show their code).
  for (const char* product : {"eggs", "meat", "fish", "manure", "wool", "down", "fur", "beeswax", "propolis",
                              "vermicompost", "worm_tea", "honey", "milk"}) {
    families["tPRODUCT_"].push_back("tPRODUCT_" + upper(product));
  }
  // The photo manager's messages after a bulk action.
  for (auto action : {GardenPhotoAction::saveToDevice, GardenPhotoAction::uploadToCloud,
                      GardenPhotoAction::deleteFromCloud, GardenPhotoAction::deleteFromDevice}) {
    families["tPHOTOS_ACTION_DONE_"].push_back("tPHOTOS_ACTION_DONE_" + upper(gardenPhotoActionName(action)));
  }
  // The garden visibility levels and the soil fertility levels 1 to 6.
  for (const std::string& value : GardenVisibilityTiles::values())
    families["tGARDEN_VISIBILITY_"].push_back(GardenVisibilityTiles::labelKeyFor(value));
  for (int level = 1; level <= 6; ++level) families["tSOIL_FERTILE_"].push_back("tSOIL_FERTILE_" + std::to_string(level));
  // The rank titles.
  for (std::int64_t index = 1; auto rank = getCurrentUserRank(index); ++index)
    families["tUSAGE_TIME_"].push_back("tUSAGE_TIME_" + rank->name);
  // The garden visibility levels with their explanations and recommendations, the fertility
  // levels and the season phases.
  for (const std::string& level : gardenVisibilityLevels()) {
    families["tGARDEN_VISIBILITY_"].push_back("tGARDEN_VISIBILITY_" + upper(level));
    families["tGARDEN_VISIBILITY_EXPLAIN_"].push_back("tGARDEN_VISIBILITY_EXPLAIN_" + upper(level));
  }
  families["tGARDEN_VISIBILITY_BADGE_"] = {"tGARDEN_VISIBILITY_BADGE_PUBLIC3_EVENTS", "tGARDEN_VISIBILITY_BADGE_PUBLIC4_GEODATA"};
  for (int level = 1; level <= 6; ++level) families["tSOIL_FERTILE_"].push_back("tSOIL_FERTILE_" + std::to_string(level));
  for (int phase = 0; phase <= 9; ++phase) families["tSEASON"].push_back(getSeasonPhaseKey(phase));
  for (const char* role : kGardenInviteRoles) {
    families["tROLE_"].push_back(std::string("tROLE_") + role);
    families["tROLE_HINT_"].push_back(std::string("tROLE_HINT_") + role);
  }
  return families;
}

bool hasText(const Json& value) {
  if (value.is_string()) return !value.get<std::string>().empty();
  if (!value.is_object() || !value.contains("other")) return false;  // plural forms need "other"
  return std::all_of(value.begin(), value.end(),
                     [](const Json& form) { return form.is_string() && !form.get<std::string>().empty(); });
}

TEST(EnglishTexts, ExistForEveryLiteralKeyAndEveryKeyOfAPrefixFamily) {
  const char* source = std::getenv("GROVANTHEL_SOURCE_DIR");
  ASSERT_TRUE(source) << "GROVANTHEL_SOURCE_DIR names the source tree";
  const auto root = assetRoot();
  ASSERT_TRUE(root) << root.error();
  auto english = parseJson(readFile(*root / "translations" / "en.json"));
  ASSERT_TRUE(english && english->is_object());

  const auto literals = literalKeys(std::filesystem::path(source) / "app");
  ASSERT_TRUE(literals.contains("tCRASH_TITLE"));  // the scan reads the sources
  const auto families = prefixFamilies();
  std::vector<std::string> keys;
  std::vector<std::string> unknownFamilies;
  for (const std::string& key : literals) {
    if (auto family = families.find(key); family != families.end()) {  // a prefix, with or without "_"
      keys.insert(keys.end(), family->second.begin(), family->second.end());
    } else if (key.back() != '_') {
      keys.push_back(key);
    } else {
      unknownFamilies.push_back(key);
    }
  }
  EXPECT_TRUE(unknownFamilies.empty()) << "keys built from a prefix the test does not know: "
                                       << ::testing::PrintToString(unknownFamilies);

  for (const std::string& key : lookedUpLowerCaseKeys(std::filesystem::path(source) / "app")) keys.push_back(key);

  std::vector<std::string> missing;
  for (const std::string& key : keys) {
    auto it = english->find(key);
    if (it == english->end() || !hasText(*it)) missing.push_back(key);
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " keys without an English text: "
                               << ::testing::PrintToString(missing);
}

}  // namespace
}  // namespace grv
