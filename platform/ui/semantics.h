#pragma once
// Stable semantics ids: a control's id becomes its object name and its accessible name, so tests,
// tools and assistive technology find it under a name that does not depend on the language.
#include <QString>

class QWidget;

namespace grv::ui {

// Sets objectName and accessibleName to `id`; `isButton` marks the control as a button for
// assistive technology (property "semanticsButton").
void setSemanticsId(QWidget* widget, const QString& id, bool isButton = true);
// The same id, with the control's visible (translated) label as its accessible name.
void setSemanticsLabel(QWidget* widget, const QString& id, const QString& label, bool isButton = true);
QString semanticsIdOf(const QWidget* widget);
bool isSemanticsButton(const QWidget* widget);
// The first widget below `root` (root included) with the id, or nullptr.
QWidget* findBySemanticsId(QWidget* root, const QString& id);

}  // namespace grv::ui
