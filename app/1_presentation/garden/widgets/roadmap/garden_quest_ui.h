#pragma once
// How each roadmap quest is presented: its accent colour, its symbol and its three texts (title,
// description and what it opens up in the app), and the two German dative phrases that put the
// garden's type into quest texts whatever the user's language.
#include <QColor>
#include <QString>
#include <optional>
#include <string>

#include "app/3_domain/entities/garden_enums.h"

namespace grv {

enum class GardenQuest;

struct GardenQuestUi {
  QColor accent;
  QString symbol;  // a one-character glyph standing for the quest's icon
  std::string titleKey;
  std::string descriptionKey;
  std::string rewardKey;
};

const GardenQuestUi& gardenQuestUi(GardenQuest quest);

// The roadmap's reward and progress colour, 0xFFE8A020.
QColor roadmapAmber();

// "tGQUEST_MY_GARDEN" without a type or for an open garden; else "tGQUEST_MY_FEMININE" (nursery,
// extensive) or "tGQUEST_MY", a space and the translated type name, all translated.
std::string gardenTypeDativeMy(std::optional<GardenType> type);
// The same with "tGQUEST_YOUR_GARDEN", "tGQUEST_YOUR_FEMININE" and "tGQUEST_YOUR".
std::string gardenTypeDativeYour(std::optional<GardenType> type);

}  // namespace grv
