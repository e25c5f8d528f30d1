#pragma once
// The garden creation wizard.
#include "platform/async/task.h"

class QWidget;

namespace grv {

class GardenCreationV2Page {
 public:
  static Task<void> open(QWidget* context);
};

}  // namespace grv
