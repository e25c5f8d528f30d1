#pragma once
// GardenShareHelper: shares a garden's summary with others.
#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

struct GardenShareHelper {
  static Task<void> shareGarden(QWidget* context, Garden garden);
};

}  // namespace grv
