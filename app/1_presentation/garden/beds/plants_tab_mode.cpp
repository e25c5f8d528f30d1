#include "app/1_presentation/garden/beds/plants_tab_mode.h"

#include <QLabel>

namespace grv {

// stand-in: the stored mode and its switch come with their own work.
Task<PlantsTabMode> PlantsTabModeStore::read(int) { co_return PlantsTabMode::plants; }
Task<void> PlantsTabModeStore::write(int, PlantsTabMode) { co_return; }

QWidget* createPlantsTabModeSwitch(PlantsTabMode, const Garden&, std::function<void(PlantsTabMode)>, QWidget* parent) {
  auto* view = new QLabel(QStringLiteral("PlantsTabModeSwitch"), parent);
  view->setObjectName(QStringLiteral("garden.plantsTab.modeSwitch"));
  return view;
}

std::string plantsTabTitle(PlantsTabMode mode, const Garden& garden) {
  if (mode == PlantsTabMode::plants) return "tPLANTS";
  return garden.gardenType == GardenType::agroforest ? "tBED_TAB_FIELDS" : "tBED_TAB_BEDS";
}

}  // namespace grv
