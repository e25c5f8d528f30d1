#include "app/core/app_semantics/app_semantics.h"

#include "app/core/app_semantics/app_ui_map.h"
#include "platform/ui/semantics.h"

namespace grv {

QWidget* AppSemantics(const std::string& semanticsId, QWidget* child, bool isButton) {
  if (!child) return child;
  const AppUiAction* action = kAppUiActionsById(semanticsId);
  if (!action) return child;
  ui::setSemanticsId(child, QString::fromStdString(action->id), isButton);
  return child;
}

}  // namespace grv
