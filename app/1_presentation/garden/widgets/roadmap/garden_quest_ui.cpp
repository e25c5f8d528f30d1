#include "app/1_presentation/garden/widgets/roadmap/garden_quest_ui.h"

#include <array>

#include "app/1_presentation/garden/utils/garden_type_vocabulary.h"
#include "app/3_domain/services/garden_quests.h"
#include "platform/i18n/translations.h"

namespace grv {

namespace {

GardenQuestUi questUiEntry(QRgb accent, const char16_t* symbol, const char* name) {
  const std::string n(name);
  return {QColor::fromRgba(accent), QString::fromUtf16(symbol), "tGQUEST_" + n + "_TITLE", "tGQUEST_" + n + "_DESC",
          "tGQUEST_" + n + "_REWARD"};
}

std::string gardenTypeDative(std::optional<GardenType> type, const char* garden, const char* feminine, const char* other) {
  if (!type || *type == GardenType::open) return garden;
  const bool isFeminine = *type == GardenType::nursery || *type == GardenType::extensive;
  return std::string(isFeminine ? feminine : other) + " " + tr(getTranslationForGardenType(*type));
}

}  // namespace

const GardenQuestUi& gardenQuestUi(GardenQuest quest) {
  // Light bulb, camera, house, pin, route, flower, chart, globe.
  static const std::array<GardenQuestUi, 8> table = {
      questUiEntry(0xFF8B6914, u"\u2600", "VISION"),  questUiEntry(0xFFB07A3C, u"\u25CE", "REALITY"),
      questUiEntry(0xFF6E8B3D, u"\u2302", "HOUSE"),   questUiEntry(0xFF4E7D2C, u"\u2316", "ENTRY"),
      questUiEntry(0xFF34A853, u"\u2933", "PATHS"),   questUiEntry(0xFF13A89B, u"\u273F", "PLANTS"),
      questUiEntry(0xFF1FA2C9, u"\u2197", "EXPLORE"), questUiEntry(0xFFE8A020, u"\u25CD", "PUBLISH"),
  };
  return table[static_cast<std::size_t>(quest)];
}

QColor roadmapAmber() { return QColor::fromRgba(0xFFE8A020); }

std::string gardenTypeDativeMy(std::optional<GardenType> type) { return gardenTypeDative(type, "meinem Garten", "meiner", "meinem"); }

std::string gardenTypeDativeYour(std::optional<GardenType> type) {
  return gardenTypeDative(type, "deinem Garten", "deiner", "deinem");
}

}  // namespace grv
