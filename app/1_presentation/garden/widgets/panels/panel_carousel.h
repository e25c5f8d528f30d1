#pragma once
// Shows a list of panels one at a time with previous and next buttons, at a given height.
#include <vector>

class QWidget;

namespace grv {

QWidget* createPanelCarousel(std::vector<QWidget*> panels, int height, QWidget* parent);

}  // namespace grv
