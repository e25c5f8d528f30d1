#include "app/1_presentation/garden/widgets/roadmap/garden_roadmap_view.h"

#include <QLabel>

namespace grv {

// stand-in: the roadmap view and the level badge come with their own work.
QWidget* createGardenRoadmapView(const GardenRoadmapState&, GardenType, GardenRoadmapViewCallbacks, int, bool,
                                 QWidget* parent) {
  auto* view = new QLabel(QStringLiteral("GardenRoadmapView"), parent);
  view->setObjectName(QStringLiteral("garden.roadmap.view"));
  return view;
}

QWidget* createGardenLevelBadge(const GardenRoadmapState& state, std::function<void()>, QWidget* parent) {
  auto* badge = new QLabel(QString::number(state.level()), parent);
  badge->setObjectName(QStringLiteral("garden.roadmap.levelBadge"));
  return badge;
}

}  // namespace grv
