#pragma once
// The soil and climate controls of the garden dialogs and the creation wizard.
#include <functional>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_enums.h"

class QWidget;

namespace grv {

QWidget* createHardinessGardenSlider(int zone, std::function<void(double)> onChanged, QWidget* parent);
QWidget* createPhValueSlider(double ph, std::function<void(double)> onChanged, QWidget* parent);
QWidget* createSoilFertilitySlider(int level, std::function<void(int)> onChanged, QWidget* parent);
QWidget* createSoilTypeSelectorSingle(SoilType type, std::function<void(SoilType)> onChanged, QWidget* parent);
QWidget* createSoilConditionSelectorMulti(std::vector<SoilConditions> conditions,
                                          std::function<void(std::vector<SoilConditions>)> onChanged, QWidget* parent);
QWidget* createSoilTypeSelector(std::string letters, std::function<void(std::string)> onChanged, QWidget* parent);
struct SoilTileMetrics {
  static double forWidth(double width);
};

}  // namespace grv
