// Display values of a catalogue plant: rating texts, icon asset paths, short texts and colour bands.
#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <map>

#include "app/3_domain/entities/plant.h"

namespace grv {

namespace {

const std::string kImages = "assets/images";

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A whole value as an integer ("3"), any other as the shortest text that reads back the same.
std::string numberText(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9e15) return std::to_string(static_cast<long long>(v));
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string ratingText(const std::optional<double>& v) {
  if (!v || !std::isfinite(*v)) return "";
  return std::to_string(static_cast<long long>(std::trunc(*v)));
}

template <class T>
std::string valueText(const std::optional<T>& v) {
  return v ? std::to_string(*v) : std::string("null");
}

double round2HalfAway(double v) { return std::round(v * 100.0) / 100.0; }

bool monthListHas(const std::optional<std::string>& months, int month) {
  if (!months) return false;
  std::string wanted = std::to_string(month);
  std::size_t start = 0;
  while (true) {
    auto comma = months->find(',', start);
    if (months->compare(start, comma == std::string::npos ? std::string::npos : comma - start, wanted) == 0)
      return true;
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

std::vector<ArgbColor> band(std::int64_t from, std::int64_t to, const std::map<std::int64_t, ArgbColor>& table) {
  // Walks only the steps that have a colour, so a wild range costs nothing.
  std::vector<ArgbColor> colors;
  for (const auto& [step, color] : table)
    if (step >= from && step <= to) colors.push_back(color);
  std::reverse(colors.begin(), colors.end());
  if (colors.empty()) return {0xFFBDBDBD, 0xFFBDBDBD};
  if (colors.size() == 1) return {colors[0], colors[0]};
  return colors;
}

std::string phImg(const Plant& p, int n) {
  if (p.phvalue_min <= n + 0.5 && p.phvalue_max >= n) return kImages + "/pH" + std::to_string(n) + ".png";
  return "";
}

}  // namespace

std::string Plant::getOverallRating() const { return ratingText(overall_rating_zd); }
std::string Plant::getEdibleRating() const { return ratingText(edibility_rating_zd); }
std::string Plant::getMedicinalRating() const { return ratingText(medicine_rating_zd); }
std::string Plant::getOtheruseRating() const { return ratingText(otheruse_rating_zd); }

std::string Plant::getGrowRateImg() const { return kImages + "/growrate" + std::to_string(growrate) + ".png"; }
std::string Plant::getShadowToleranceImg() const { return kImages + "/shadow" + std::to_string(shadowtolerance) + ".png"; }
std::string Plant::getSunImg() const { return kImages + "/sun" + valueText(sunlover) + ".png"; }
std::string Plant::getMoisttoleranceMinImg() const { return kImages + "/water" + std::to_string(moisttolerance_min) + ".png"; }
std::string Plant::getMoisttoleranceMaxImg() const { return kImages + "/water" + std::to_string(moisttolerance_max) + ".png"; }
std::string Plant::getSoilfertilityImg() const { return kImages + "/soilpoints" + std::to_string(soilfertility) + ".png"; }

std::string Plant::getRootHeartImg() const {
  if (contains(roottype, "H")) return "assets/images/root_heart.png";
  if (contains(roottype, "K")) return "assets/images/root_tuber.png";
  return "";
}
std::string Plant::getRootFlatImg() const {
  if (contains(roottype, "A")) return "assets/images/root_flat_runners.png";
  if (contains(roottype, "F")) return "assets/images/root_flat.png";
  return "";
}
std::string Plant::getWindImg() const { return contains(pollination, "W") ? "assets/images/pollinatorWind.png" : ""; }
std::string Plant::getPollinatorAnimalImg() const {
  if (contains(pollination, "B")) return "assets/images/pollinatorBee.png";
  if (contains(pollination, "I")) return "assets/images/pollinatorInsect.png";
  return "";
}
std::string Plant::getGrowTypeImg() const {
  std::string code = upperCase(growtype);
  if (code == "B") return "assets/images/Tree.png";
  if (code == "S") return "assets/images/Shrub.png";
  if (code == "K") return "assets/images/Climber.png";
  if (code == "W") return "assets/images/Waterplant.png";
  if (code == "PA" || code == "PB") return "assets/images/Annual.png";
  if (code == "P" || code == "PP") return "assets/images/Perennial.png";
  return "";
}
std::string Plant::getMandalaBgImg() const {
  std::string code = upperCase(growtype);
  if (code != "B" && code != "S" && code != "K" && code != "W") code = "P";
  return kImages + "/mandala_bg_" + code + ".png";
}
std::string Plant::getLeaveImg() const {
  return kImages + "/leave" + (evergreen ? "Green" : "Brown") + (hedge ? "H" : "") + (spikes ? "S" : "") + ".png";
}
std::string Plant::getWaterloggImg() const {
  return moisttolerability && contains(lowerCase(*moisttolerability), "we") ? "assets/images/water.png" : "";
}
std::string Plant::getSoilstoneImg() const {
  return lime_stone_tolerant && contains(lowerCase(*lime_stone_tolerant), "r") ? "assets/images/soilStone.png" : "";
}
std::string Plant::getSoilchalkImg() const {
  return lime_stone_tolerant && contains(lowerCase(*lime_stone_tolerant), "k") ? "assets/images/soilchalk.png" : "";
}
std::string Plant::getSoiltypeImg(std::string_view code) const {
  if (code.empty() || !contains(soiltype, code)) return "";
  if (code == "L") return "assets/images/sandy_soil.jpg";
  if (code == "M") return "assets/images/silty_soil.jpg";
  if (code == "S") return "assets/images/loamy_soil.jpg";
  if (code == "T") return "assets/images/clay_soil.jpg";
  return "";
}
std::string Plant::getSoiltypeMediumImg() const { return contains(soiltype, "M") ? "assets/images/soilNormal.png" : ""; }
std::string Plant::getSoiltypeLightImg() const { return contains(soiltype, "L") ? "assets/images/soilNormal.png" : ""; }
std::string Plant::getSoiltypeHeavyImg() const {
  if (contains(soiltype, "S") && contains(soiltype, "T")) return "assets/images/soilClay.png";
  if (contains(soiltype, "S")) return "assets/images/soilNormal.png";
  return "";
}
std::string Plant::getHarvestFruitTimeImg(int month) const {
  return monthListHas(harvestmonth_fruit, month) ? "assets/images/fruit.png" : "";
}
std::string Plant::getBlossomTimeImg(int month) const {
  return monthListHas(blossom_months, month) ? "assets/images/blossom.png" : "";
}

std::string Plant::getpHImg3() const { return phImg(*this, 3); }
std::string Plant::getpHImg4() const { return phImg(*this, 4); }
std::string Plant::getpHImg5() const { return phImg(*this, 5); }
std::string Plant::getpHImg6() const { return phImg(*this, 6); }
std::string Plant::getpHImg7() const { return phImg(*this, 7); }
std::string Plant::getpHImg8() const { return phImg(*this, 8); }
std::string Plant::getpHImg9() const { return phImg(*this, 9); }

std::string Plant::getCategoryTxt() const { return category.empty() ? "" : category.substr(0, 1); }
std::string Plant::getWidthTxt() const { return numberText(round2HalfAway(width / 2)); }
std::string Plant::getHeightTxt() const { return numberText(round2HalfAway(height)); }
std::string Plant::getAgeTxt() const {
  if (age_max == 0) return "";
  if (age_max == 111) return "?";
  std::string text = "*";
  text += std::to_string(age_max);
  text += "†";
  return text;
}
std::string Plant::getFrostrangeTxt() const {
  return std::to_string(frostresistance_min) + "-" + std::to_string(frostresistance_max);
}
std::string Plant::getPollenTxt() const { return std::to_string(pollen.value_or(0)); }
std::string Plant::getNectarTxt() const { return std::to_string(nectar.value_or(0)); }
std::string Plant::getKwhPerRmText() const { return kwh_per_rm == 0 ? "" : std::to_string(kwh_per_rm); }
std::string Plant::getFruitCycleTxt() const { return fruits_after_years == -1 ? "" : std::to_string(fruits_after_years); }
std::string Plant::getLoppingperiodTxt() const {
  if (!loppingperiod || *loppingperiod == "C") return "";
  return *loppingperiod;
}
std::string Plant::getHarvestlvl1Txt() const { return harvest_level1 ? numberText(*harvest_level1) : ""; }
std::string Plant::getHarvestlvl2Txt() const { return harvest_level2 ? numberText(*harvest_level2) : ""; }
std::string Plant::getHarvestlvl3Txt() const { return harvest_level3 ? numberText(*harvest_level3) : ""; }
std::string Plant::getHarvestlvl4Txt() const { return harvest_level4 ? numberText(*harvest_level4) : ""; }
std::string Plant::getHarvestlvl5Txt() const { return harvest_level5 ? numberText(*harvest_level5) : ""; }
std::string Plant::getcaloriesTxt() const {
  if (age_max == 0) return "";
  return cal_per_g.value_or("null") + "\n cal/g";
}

bool Plant::sublayerPossible() const {
  if (category.empty()) return false;
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(category[0])));
  return c == 'A' || c == 'B' || c == 'C';
}

bool Plant::hasImages() const {
  for (const auto* list : {&image_card_url, &image_bark_url, &image_leaf_url, &image_habitat_url,
                           &image_blossom_feminine_url, &image_blossom_masculine_url, &image_fruit_tree_url,
                           &image_fruit_url})
    if (!list->empty()) return true;
  return false;
}

std::vector<PictureLayer> Plant::blossomWithPollinationLayers() const {
  std::vector<PictureLayer> layers;
  if (auto p = getPollinationImg(); !p.empty()) layers.push_back({p, 0});
  if (auto p = getPollinatorAnimalImg(); !p.empty()) layers.push_back({p, 15});
  if (auto p = getWindImg(); !p.empty()) layers.push_back({p, 15});
  return layers;
}

ArgbColor Plant::getTransparentBlossomColor() const {
  static const std::map<std::string, ArgbColor> colors = {
      {"blau", 0xFF2196F3},     {"braun", 0xFF795548}, {"gelb", 0xFFFFEB3B}, {"grün", 0xFF4CAF50},
      {"hellgelb", 0xFFFFFF00}, {"lila", 0xFF9C27B0},  {"pink", 0xFFE91E63}, {"rosa", 0xFFFF4081},
      {"rot", 0xFFF44336},      {"orange", 0xFFFF9800}, {"weiß", 0xFFFFFFFF}};
  if (!blossom_color) return 0x00000000;
  std::string key = lowerCase(*blossom_color);
  // Upper-case umlauts and sharp s in the colour words.
  for (auto [from, to] : {std::pair<std::string_view, std::string_view>{"Ü", "ü"}, {"ẞ", "ß"}})
    for (auto pos = key.find(from); pos != std::string::npos; pos = key.find(from, pos)) key.replace(pos, from.size(), to);
  auto it = colors.find(key);
  if (it == colors.end()) return 0x00000000;
  return (it->second & 0x00FFFFFFu) | 0x80000000u;  // alpha 0.5
}

std::vector<ArgbColor> Plant::getClimatezoneColorRange() const {
  static const std::map<std::int64_t, ArgbColor> table = {
      {1, 0xFFECEAFF},  {2, 0xFF9DA8FF},  {3, 0xFF00585B},  {4, 0xFF008C91},  {5, 0xFF2DAAC6},
      {6, 0xFF95E9F4},  {7, 0xFFFCFF7C},  {8, 0xFFFFCA00},  {9, 0xFFFF8B1E},  {10, 0xFFFE531B},
      {11, 0xFFFF2C21}, {12, 0xFFBEDC00}, {13, 0xFF009E23}};
  return band(frostresistance_min, frostresistance_max, table);
}

std::vector<ArgbColor> Plant::getMoistColorRange() const {
  static const std::map<std::int64_t, ArgbColor> table = {
      {1, 0xFFB8F7FF}, {2, 0xFF96EEFA}, {3, 0xFF62EDFF}, {4, 0xFF72DBFE}, {5, 0xFF56D5FF},
      {6, 0xFF31C8FF}, {7, 0xFF0D9EFF}, {8, 0xFF078DE6}, {9, 0xFF0061A1}};
  return band(moisttolerance_min, moisttolerance_max, table);
}

std::vector<ArgbColor> Plant::generatePhColorRange(double min, double max) {
  static const std::map<std::int64_t, ArgbColor> table = {
      {3, 0xFFFE531B},  {4, 0xFFFF8B1E},  {5, 0xFFFFCA00},  {6, 0xFFFCFF7C},  {7, 0xFFBEDC00},  {8, 0xFF66FF00},
      {9, 0xFF00FF00},  {10, 0xFF00FF66}, {11, 0xFF00FFCC}, {12, 0xFF00FFFF}, {13, 0xFF00CCFF}, {14, 0xFF0066FF}};
  if (std::isnan(min) || std::isnan(max)) return band(1, 0, table);
  auto lo = static_cast<std::int64_t>(std::clamp(std::round(min), -1e15, 1e15));
  auto hi = static_cast<std::int64_t>(std::clamp(std::round(max), -1e15, 1e15));
  return band(lo, hi, table);
}

const std::vector<ArgbColor>& Plant::getPhColorRange(double min, double max) const {
  if (!phColorCache.colors.empty() && min == phColorCache.min && max == phColorCache.max) return phColorCache.colors;
  phColorCache.colors = generatePhColorRange(min, max);
  phColorCache.min = min;
  phColorCache.max = max;
  return phColorCache.colors;
}

}  // namespace grv
