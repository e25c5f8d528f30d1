#include "platform/ui/semantics.h"

#include <QVariant>
#include <QWidget>

namespace grv::ui {

void setSemanticsId(QWidget* widget, const QString& id, bool isButton) {
  if (!widget) return;
  widget->setObjectName(id);
  widget->setAccessibleName(id);
  widget->setProperty("semanticsId", id);
  widget->setProperty("semanticsButton", isButton);
}

QString semanticsIdOf(const QWidget* widget) {
  return widget ? widget->property("semanticsId").toString() : QString();
}

bool isSemanticsButton(const QWidget* widget) { return widget && widget->property("semanticsButton").toBool(); }

QWidget* findBySemanticsId(QWidget* root, const QString& id) {
  if (!root) return nullptr;
  if (semanticsIdOf(root) == id) return root;
  for (QWidget* child : root->findChildren<QWidget*>()) {
    if (semanticsIdOf(child) == id) return child;
  }
  return nullptr;
}

}  // namespace grv::ui
