#pragma once
// The one way the app opens a garden's planner map.
#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

// Leaves the future mode and opens the map page for the garden on the router that shows
// `context`.
Task<void> openGardenMapOrDraw(QWidget* context, Garden garden);
// The same; a visitor's map (isOwningGarden false) opens read-only.
Task<void> openGardenMapOrDraw(QWidget* context, Garden garden, bool isOwningGarden);

}  // namespace grv
