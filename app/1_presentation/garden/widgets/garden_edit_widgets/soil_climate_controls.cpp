// stand-in: the soil and climate controls belong to the garden dialogs' work; until they land
// each control is an empty box.
#include "app/1_presentation/garden/widgets/garden_edit_widgets/soil_climate_controls.h"

#include <QWidget>

namespace grv {

QWidget* createHardinessGardenSlider(int, std::function<void(double)>, QWidget* parent) { return new QWidget(parent); }
QWidget* createPhValueSlider(double, std::function<void(double)>, QWidget* parent) { return new QWidget(parent); }
QWidget* createSoilFertilitySlider(int, std::function<void(int)>, QWidget* parent) { return new QWidget(parent); }
QWidget* createSoilTypeSelectorSingle(SoilType, std::function<void(SoilType)>, QWidget* parent) {
  return new QWidget(parent);
}
QWidget* createSoilConditionSelectorMulti(std::vector<SoilConditions>, std::function<void(std::vector<SoilConditions>)>,
                                          QWidget* parent) {
  return new QWidget(parent);
}
QWidget* createSoilTypeSelector(std::string, std::function<void(std::string)>, QWidget* parent) {
  return new QWidget(parent);
}
double SoilTileMetrics::forWidth(double width) { return width; }

}  // namespace grv
