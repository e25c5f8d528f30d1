#pragma once
// The future mode's controls: the toggle button, the toolbar, and a view shown for the garden or
// its simulated future copy.
#include <functional>

#include "app/3_domain/entities/garden.h"

class QWidget;

namespace grv {

QWidget* createFutureModeToggleButton(QWidget* parent);
QWidget* createFutureModeToolbar(QWidget* parent);
QWidget* createGardenFutureToggle(Garden garden, std::function<QWidget*(const Garden& shown)> builder, QWidget* parent);

}  // namespace grv
