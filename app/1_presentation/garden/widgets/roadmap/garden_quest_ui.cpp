#include "app/1_presentation/garden/widgets/roadmap/garden_quest_ui.h"

#include <array>

#include "app/1_presentation/garden/utils/garden_type_vocabulary.h"
#include "app/3_domain/services/garden_quests.h"
#include "platform/i18n/translations.h"

namespace grv {

namespace {

GardenQuestUi questUiEntry(QRgb accent, const char16_t* symbol, const char* title, const char* description, const char* reward) {
  return {QColor::fromRgba(accent), QString::fromUtf16(symbol), title, description, reward};
}

// The possessive words are texts of the language shown (German needs the dative forms, which
// differ for the feminine type names; English says "my" or "your" for every type).
std::string gardenTypeDative(std::optional<GardenType> type, const char* garden, const char* feminine, const char* other) {
  if (!type || *type == GardenType::open) return tr(garden);
  const bool isFeminine = *type == GardenType::nursery || *type == GardenType::extensive;
  return tr(isFeminine ? feminine : other) + " " + tr(getTranslationForGardenType(*type));
}

}  // namespace

const GardenQuestUi& gardenQuestUi(GardenQuest quest) {
  // Light bulb, camera, house, pin, route, flower, chart, globe.
  static const std::array<GardenQuestUi, 8> table = {
      questUiEntry(0xFF8B6914, u"\u2600", "tGQUEST_VISION_TITLE", "tGQUEST_VISION_DESC", "tGQUEST_VISION_REWARD"),
      questUiEntry(0xFFB07A3C, u"\u25CE", "tGQUEST_REALITY_TITLE", "tGQUEST_REALITY_DESC", "tGQUEST_REALITY_REWARD"),
      questUiEntry(0xFF6E8B3D, u"\u2302", "tGQUEST_HOUSE_TITLE", "tGQUEST_HOUSE_DESC", "tGQUEST_HOUSE_REWARD"),
      questUiEntry(0xFF4E7D2C, u"\u2316", "tGQUEST_ENTRY_TITLE", "tGQUEST_ENTRY_DESC", "tGQUEST_ENTRY_REWARD"),
      questUiEntry(0xFF34A853, u"\u2933", "tGQUEST_PATHS_TITLE", "tGQUEST_PATHS_DESC", "tGQUEST_PATHS_REWARD"),
      questUiEntry(0xFF13A89B, u"\u273F", "tGQUEST_PLANTS_TITLE", "tGQUEST_PLANTS_DESC", "tGQUEST_PLANTS_REWARD"),
      questUiEntry(0xFF1FA2C9, u"\u2197", "tGQUEST_EXPLORE_TITLE", "tGQUEST_EXPLORE_DESC", "tGQUEST_EXPLORE_REWARD"),
      questUiEntry(0xFFE8A020, u"\u25CD", "tGQUEST_PUBLISH_TITLE", "tGQUEST_PUBLISH_DESC", "tGQUEST_PUBLISH_REWARD"),
  };
  return table[static_cast<std::size_t>(quest)];
}

QColor roadmapAmber() { return QColor::fromRgba(0xFFE8A020); }

std::string gardenTypeDativeMy(std::optional<GardenType> type) { return gardenTypeDative(type, "tGQUEST_MY_GARDEN", "tGQUEST_MY_FEMININE", "tGQUEST_MY"); }

std::string gardenTypeDativeYour(std::optional<GardenType> type) {
  return gardenTypeDative(type, "tGQUEST_YOUR_GARDEN", "tGQUEST_YOUR_FEMININE", "tGQUEST_YOUR");
}

}  // namespace grv
