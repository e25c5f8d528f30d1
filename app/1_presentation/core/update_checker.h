#pragma once
// The update check the user menu offers. It comes with the release feature; until an
// UpdateChecker is registered in the service locator the menu leaves its entry out.
#include "platform/async/task.h"

class QWidget;

namespace grv {

class UpdateChecker {
 public:
  virtual ~UpdateChecker() = default;
  // Looks for a newer release and tells the user about it near `context`.
  virtual Task<void> checkForUpdates(QWidget* context) = 0;
};

}  // namespace grv
