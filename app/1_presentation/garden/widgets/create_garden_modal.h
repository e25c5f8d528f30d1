#pragma once
// The quick create dialog of a garden: a garden from a name, advanced settings, or the wizard.
#include "platform/async/task.h"

class QWidget;

namespace grv {

struct CreateGardenModal {
  static Task<void> openAddGardenModal(QWidget* context);
};

}  // namespace grv
