#pragma once
// The soil and climate controls of the garden forms: each shows the value its owner passes in,
// follows the user's changes on screen and reports every change through its callback; none
// stores anything. Semantics ids: "soil.hardiness", "soil.ph", "soil.fertility" (their sliders
// "<id>.slider"), "soil.type.<letter>", "soil.condition.<letter>", "soil.letters.<letter>".
#include <functional>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_enums.h"

class QWidget;

namespace grv {

// Zone 1..13 with its temperature range in the user's unit; reports the slider value (owners
// truncate it).
QWidget* createHardinessGardenSlider(int zone, std::function<void(double)> onChanged, QWidget* parent);
// pH 3.0..12.0 in steps of 0.1; reports the value rounded to one decimal.
QWidget* createPhValueSlider(double ph, std::function<void(double)> onChanged, QWidget* parent);
// Fertility 1..6; reports the slider value rounded to a whole level.
QWidget* createSoilFertilitySlider(int level, std::function<void(int)> onChanged, QWidget* parent);
// The four soil types; a tap reports its type, also the marked one.
QWidget* createSoilTypeSelectorSingle(SoilType type, std::function<void(SoilType)> onChanged, QWidget* parent);
// The six soil conditions; a tap removes its condition or appends it and reports the whole list.
QWidget* createSoilConditionSelectorMulti(std::vector<SoilConditions> conditions,
                                          std::function<void(std::vector<SoilConditions>)> onChanged, QWidget* parent);
// Several soil types as a text of letters ("LS"); a tap removes or appends its letter and reports
// the new text.
QWidget* createSoilTypeSelector(std::string letters, std::function<void(std::string)> onChanged, QWidget* parent);

struct SoilTileMetrics {
  // width ÷ 4.5 for a finite width above 0, else 100; never above 100.
  static double forWidth(double width);
};

// The line under the zone slider: "Zone 7  (-18…-12 °C)" in the unit.
std::string hardinessSliderLabel(int zone, bool fahrenheit);
// "assets/images/soilpoints<level within 1..6>.png"
std::string getSoilFertilityImg(int level);
// The letter text after a tap on `letter`: removed when present, else appended (empty pieces
// dropped).
std::string toggleSoilLetter(const std::string& letters, char letter);

}  // namespace grv
