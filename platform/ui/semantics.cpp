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

void setSemanticsLabel(QWidget* widget, const QString& id, const QString& label, bool isButton) {
  setSemanticsId(widget, id, isButton);
  if (widget && !label.isEmpty()) widget->setAccessibleName(label);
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
