#include "app/1_presentation/garden/utils/garden_type_vocabulary.h"

#include <array>

namespace grv {

namespace {

// In the enumeration's order: yard, home, shopping basket, storefront, agriculture, house siding,
// public, snow, roofing, eco, forest, nature with people, groups, florist, park, grass.
constexpr std::array<const char*, 16> kGardenTypeGlyphs = {
    "\xF0\x9F\x8F\xA1", "\xF0\x9F\x8F\xA0", "\xF0\x9F\xA7\xBA", "\xF0\x9F\x8F\xAA",
    "\xF0\x9F\x9A\x9C", "\xF0\x9F\x8F\x98", "\xF0\x9F\x8C\x8D", "\xE2\x9D\x84",
    "\xF0\x9F\x8F\x9A", "\xF0\x9F\x8C\xBF", "\xF0\x9F\x8C\xB2", "\xF0\x9F\x8C\xB3",
    "\xF0\x9F\x91\xA5", "\xF0\x9F\x8C\xB8", "\xF0\x9F\x8D\x8E", "\xF0\x9F\x8C\xBE"};
constexpr const char* kGrassGlyph = "\xF0\x9F\x8C\xBE";

}  // namespace

const std::map<GardenType, std::string>& gardenTypeTranslations() {
  static const std::map<GardenType, std::string> table = [] {
    std::map<GardenType, std::string> m;
    for (GardenType type : kAllGardenTypes) m.emplace(type, gardenTypeLabelKey(type));
    return m;
  }();
  return table;
}

std::string getTranslationForGardenType(GardenType type) {
  const auto& table = gardenTypeTranslations();
  const auto it = table.find(type);
  return it == table.end() ? std::string("tUNKNOWN") : it->second;
}

QString gardenTypeIcon(GardenType type) {
  const auto index = static_cast<std::size_t>(type);
  return QString::fromUtf8(index < kGardenTypeGlyphs.size() ? kGardenTypeGlyphs[index] : kGrassGlyph);
}

QString gardenTypeIcon(std::optional<GardenType> type) { return gardenTypeIcon(type.value_or(GardenType::open)); }

std::optional<QString> gardenTypePhotoPath(GardenType type) {
  const std::string_view name = toCode(type);
  return QStringLiteral("assets/photos/gt_") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
         QStringLiteral(".jpg");
}

std::optional<QString> gardenTypeThumbPath(GardenType type) {
  const std::string_view name = toCode(type);
  return QStringLiteral("assets/photos/thumbs/gt_") +
         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + QStringLiteral(".jpg");
}

}  // namespace grv
