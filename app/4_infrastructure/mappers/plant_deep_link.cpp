#include "app/4_infrastructure/mappers/plant_deep_link.h"

#include <QString>
#include <map>

#include "app/4_infrastructure/mappers/plant_codes.h"
#include "app/core/services/public_site.h"

namespace grv {

namespace {

// Each character of `from` folds to the letter at the same position of `to`.
std::map<char32_t, char> slugFoldingTable(std::u32string_view from, std::string_view to) {
  std::map<char32_t, char> table;
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) table.emplace(from[i], to[i]);
  return table;
}

constexpr std::u32string_view kPlantFoldFrom = U"ÀÁÂÃÄÅàáâãäåÈÉÊËèéêëÌÍÎÏìíîïÒÓÔÕÖØòóôõöøÙÚÛÜùúûüÝýÿÑñÇç×";
constexpr std::string_view kPlantFoldTo = "aaaaaaaaaaaaeeeeeeeeiiiiiiiioooooooooooouuuuuuuuyyynnccx";
constexpr std::u32string_view kVarietyFoldMore = U"ČčĆćŠšŽžŘřĚěŮůŃńŁłŚśŹźŻżŐőŰűĂăȘșȚțĐđ";
constexpr std::string_view kVarietyFoldMoreTo = "ccccsszzrreeuunnllsszzzzoouuaassttdd";

// Folds the name's characters through the table, lower-cases the result and turns every run of
// characters other than a-z and 0-9 into one separator, none at either end.
std::string foldToSlug(std::string_view name, const std::map<char32_t, char>& table, char separator) {
  const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  QString folded;
  for (char32_t c : text.toUcs4()) {
    if (auto it = table.find(c); it != table.end()) {
      folded += QChar(it->second);
    } else {
      folded += QString::fromUcs4(&c, 1);
    }
  }
  const std::string lower = folded.toLower().toStdString();
  std::string slug;
  bool pendingSeparator = false;
  for (char c : lower) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (pendingSeparator && !slug.empty()) slug += separator;
      pendingSeparator = false;
      slug += c;
    } else {
      pendingSeparator = true;
    }
  }
  return slug;
}

}  // namespace

std::string PlantDeepLink::slugify(std::string_view name) {
  static const auto table = slugFoldingTable(kPlantFoldFrom, kPlantFoldTo);
  return foldToSlug(name, table, '_');
}

std::string PlantDeepLink::varietySlugify(std::string_view name) {
  static const auto table = [] {
    auto t = slugFoldingTable(kPlantFoldFrom, kPlantFoldTo);
    t.merge(slugFoldingTable(kVarietyFoldMore, kVarietyFoldMoreTo));
    return t;
  }();
  std::string slug = foldToSlug(replacedAll(name, "ß", "ss"), table, '-');
  return slug.empty() ? "variety" : slug;
}

std::string PlantDeepLink::urlFor(std::string_view latinName) {
  return PublicSite::address() + "/plants/" + slugify(latinName);
}

std::string PlantDeepLink::urlForVariety(std::string_view latinName, std::string_view varietySlug) {
  return urlFor(latinName) + "/" + std::string(varietySlug);
}

}  // namespace grv
