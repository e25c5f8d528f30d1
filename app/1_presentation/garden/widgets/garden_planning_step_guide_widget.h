#pragma once
// The planning guide of the garden dashboard: twelve planning steps, one card at a time (what the
// step is about, an optional picture, a button that runs the step's action, a box to mark it
// done), with a progress bar over the marked steps. Marks are kept on the device in the
// preferences as "step_<step id>"; steps 4, 5 and 9 share the id "mapping" and so one mark,
// which all three read when the guide is next made (while it is open each keeps its own).
// Marking a step celebrates it for a moment, then shows the next one.
//
// Semantics ids: "planning-guide" (property "index"), "planning-guide.progress" (property
// "value"), "planning-guide.check", "planning-guide.step-title", "planning-guide.description",
// "planning-guide.picture", "planning-guide.action", "planning-guide.previous",
// "planning-guide.next", "planning-guide.celebration".
#include <functional>
#include <string>

#include "platform/async/task.h"

class QWidget;

namespace grv {

QWidget* createGardenPlanningStepGuideWidget(std::function<Task<void>(std::string stepId)> onStep, QWidget* parent);

}  // namespace grv
