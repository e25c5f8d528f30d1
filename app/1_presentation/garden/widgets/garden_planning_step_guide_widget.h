#pragma once
// The planning step guide: the steps from the first idea to the documented garden.
#include <functional>
#include <string>

#include "platform/async/task.h"

class QWidget;

namespace grv {

QWidget* createGardenPlanningStepGuideWidget(std::function<Task<void>(std::string stepId)> onStep, QWidget* parent);

}  // namespace grv
