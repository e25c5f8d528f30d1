#pragma once
// The latest plant events of a garden.
class QWidget;

namespace grv {

QWidget* createRecentGardenEventsWidget(int gardenId, int maxEvents, bool publicEvents, QWidget* parent);

}  // namespace grv
