#include "app/4_infrastructure/mappers/plant_codes.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/plant.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr std::array<char, 5> kClimateLetters = {'R', 'M', 'W', 'S', 'T'};
const std::string kPollinationPrefix = "assets/images/pollination";

const std::set<std::string, std::less<>>& greyFertilizationCodes() {
  static const std::set<std::string, std::less<>> codes = {"5S", "5U", "7U"};
  return codes;
}

// The blossom colours that have an icon, per coloured code.
const std::map<std::string, std::set<std::string>, std::less<>>& pollinationIconColours() {
  static const std::map<std::string, std::set<std::string>, std::less<>> table = {
      {"1SF", {"blau", "braun", "gelb", "gruen", "hellgelb", "lila", "orange", "pink", "rosa", "rot", "weiss"}},
      {"2PSF",
       {"blau", "braun", "gelb", "gruen", "hellgelb", "hellgruen", "lila", "orange", "pink", "rosa", "rot", "weiss"}},
      {"3SS",
       {"blau", "braun", "gelb", "gruen", "hellgelb", "hellgruen", "lila", "orange", "pink", "rosa", "rot", "weiss"}},
      {"4MF",
       {"blau", "braun", "braungelb", "gelb", "gruen", "hellgelb", "lila", "orange", "pink", "rosa", "rot",
        "rotweiss", "weiss"}},
  };
  return table;
}

// Lower case, umlauts (composed or as a letter and a combining diaeresis) as "ae", "oe", "ue",
// "ß" as "ss".
std::string foldBlossomColour(std::string_view text) {
  std::string folded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
  for (const auto& [from, to] : {std::pair<std::string_view, std::string_view>{"a\u0308", "ae"},
                                 {"o\u0308", "oe"},
                                 {"u\u0308", "ue"},
                                 {"ä", "ae"},
                                 {"ö", "oe"},
                                 {"ü", "ue"},
                                 {"ß", "ss"}})
    folded = replacedAll(folded, from, to);
  return folded;
}

template <std::size_t N>
std::string levelLabel(const std::array<const char*, N>& keys, int level) {
  if (level < 1 || level > static_cast<int>(N)) return "";
  return tr(keys[static_cast<std::size_t>(level - 1)]);
}

}  // namespace

std::string ClimatezoneMapper::toClimateString(double from, double to) {
  if (!std::isfinite(from) || !std::isfinite(to)) return "";
  // Positions beyond 0..6 add no letter either, so clamping keeps the result and the loop short.
  const auto first = static_cast<int>(std::round(std::clamp(from, 0.0, 6.0)));
  const auto last = static_cast<int>(std::round(std::clamp(to, 0.0, 6.0)));
  std::string letters;
  for (int position = first; position <= last; ++position)
    if (position >= 1 && position <= 5) letters += kClimateLetters[static_cast<std::size_t>(position - 1)];
  return letters;
}

std::pair<double, double> ClimatezoneMapper::fromString(std::string_view text) {
  if (text.empty()) return {1, 5};
  int lowest = 5, highest = 1;
  for (int position = 1; position <= 5; ++position) {
    if (text.find(kClimateLetters[static_cast<std::size_t>(position - 1)]) == std::string_view::npos) continue;
    lowest = std::min(lowest, position);
    highest = std::max(highest, position);
  }
  return {lowest, highest};
}

std::string textLabelSun(int level) {
  static constexpr std::array<const char*, 3> keys = {"tSUN1", "tSUN2", "tSUN3"};
  return levelLabel(keys, level);
}

std::string textLabelMoist(int level) {
  static constexpr std::array<const char*, 9> keys = {"tMOIST1", "tMOIST2", "tMOIST3", "tMOIST4", "tMOIST5",
                                                      "tMOIST6", "tMOIST7", "tMOIST8", "tMOIST9"};
  return levelLabel(keys, level);
}

std::string normalizeFertilizationCode(std::string_view code) {
  std::string trimmed = text::trim(code);
  if (greyFertilizationCodes().contains(trimmed) || pollinationIconColours().contains(trimmed)) return trimmed;
  return "5U";
}

std::string pollinationAssetPath(std::string_view code, const std::optional<std::string>& blossomColor) {
  const std::string normalized = normalizeFertilizationCode(code);
  if (greyFertilizationCodes().contains(normalized)) return kPollinationPrefix + normalized + "grau.png";

  const std::string_view colours = blossomColor ? std::string_view(*blossomColor) : std::string_view();
  std::string name = foldBlossomColour(text::trim(colours.substr(0, colours.find(','))));
  static const std::map<std::string, std::string, std::less<>> aliases = {
      {"white", "weiss"}, {"green", "gruen"}, {"violett", "lila"}, {"violet", "lila"}, {"purple", "lila"}};
  if (auto alias = aliases.find(name); alias != aliases.end()) name = alias->second;

  if (pollinationIconColours().at(normalized).contains(name)) return kPollinationPrefix + normalized + name + ".png";
  if (!name.empty())
    logger().debug("The blossom colour " + name + " has no pollination icon for " + normalized + ": white is used");
  return kPollinationPrefix + normalized + "weiss.png";
}

std::optional<std::string> plantThumbUrl(std::string_view url, int size) {
  static const QRegularExpression photo(
      R"(^(https?://[^/]+/storage/v1/object)/(?:sign|public)/plant-images/([0-9]+/(?:image_[a-z_]+|varieties/[^/?]+)/[^/?]+\.(?:jpe?g|png|webp))(?:\?.*)?$)",
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const auto match = photo.match(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toStdString() + "/public/plant-thumbs/" + std::to_string(size) + "px/" +
         match.captured(2).toStdString();
}

std::optional<int> plantThumbSizeFor(std::optional<int> width, std::optional<int> height) {
  const int larger = std::max(width.value_or(0), height.value_or(0));
  if (larger <= 0 || larger > 640) return std::nullopt;
  for (int px : kPlantThumbWidths)
    if (px >= 1.25 * larger) return px;
  return std::nullopt;
}

bool canUserOverwritePlant(const Plant& plant, bool isAdmin) {
  if (isAdmin) return true;
  static const std::set<std::string, std::less<>> permissions = {"AI", "USER", "USER+AI", "EDIT"};
  return permissions.contains(text::trim(plant.read_permission));
}

std::string replacedAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (std::size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, at)) {
    out.append(text.substr(at, hit - at));
    out.append(to);
    at = hit + from.size();
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace grv
