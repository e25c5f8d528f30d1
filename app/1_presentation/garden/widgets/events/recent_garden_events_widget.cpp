#include "app/1_presentation/garden/widgets/events/recent_garden_events_widget.h"

#include <QLabel>

namespace grv {

// stand-in: the recent events come with their own work.
QWidget* createRecentGardenEventsWidget(int, int, bool, QWidget* parent) {
  auto* view = new QLabel(QStringLiteral("RecentGardenEventsWidget"), parent);
  view->setObjectName(QStringLiteral("garden.recentEvents"));
  return view;
}

}  // namespace grv
