#include "app/1_presentation/core/plant_ui/variety_image_scope.h"

#include <QVBoxLayout>

namespace grv {

VarietyImageScope::VarietyImageScope(VarietyImageScopeData data, QWidget* child, QWidget* parent)
    : QWidget(parent), data_(std::move(data)) {
  if (child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
  }
}

VarietyImageScope* VarietyImageScope::maybeOf(const QWidget* widget) {
  for (QWidget* above = widget ? widget->parentWidget() : nullptr; above; above = above->parentWidget())
    if (auto* scope = dynamic_cast<VarietyImageScope*>(above)) return scope;
  return nullptr;
}

}  // namespace grv
