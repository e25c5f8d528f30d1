#include "app/1_presentation/garden/widgets/garden_planning_step_guide_widget.h"

#include <QLabel>

namespace grv {

// stand-in: the step guide comes with its own work.
QWidget* createGardenPlanningStepGuideWidget(std::function<Task<void>(std::string)>, QWidget* parent) {
  auto* guide = new QLabel(QStringLiteral("GardenPlanningStepGuideWidget"), parent);
  guide->setObjectName(QStringLiteral("garden.planningGuide.steps"));
  return guide;
}

}  // namespace grv
