#pragma once
// tappable: makes any view report a tap. The view sits in a tap area that takes clicks on all of
// its surface, transparent parts included; a tap logs "Tapped: <key>" and calls `onTap`.
#include <QString>
#include <functional>

class QWidget;

namespace grv {

// Answers the tap area, which owns `view` from now on.
QWidget* tappable(QWidget* view, const QString& key, std::function<void()> onTap);

}  // namespace grv
