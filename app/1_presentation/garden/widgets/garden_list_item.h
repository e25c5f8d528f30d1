#pragma once
// GardenListItem: a garden's tile on the gardens overview in the professional mode: the type icon
// (star for the main garden, trophy for an active contest garden), the name, the alive plants
// (and their copies when they differ) beside their area against the garden's reference area, the
// nutrient bars and an expand button. The figures are those of the garden, or of its projection
// when the future mode is on. Expanded, the garden's panels follow below the tile. Pressing the
// tile replaces the overview with the garden's detail page.
#include <QWidget>
#include <memory>

#include "app/3_domain/entities/garden.h"

class QAbstractButton;
class QLabel;
class QToolButton;

namespace grv {

class GardenBloc;

// Whether the garden is the user's main garden (preference "main_garden_id").
bool isMainGarden(const Garden& garden);
// A garden with an active contest: a contest id, not kept, not the contest's template.
bool isActiveContestGarden(const Garden& garden);
// A labelled stand-in for a panel of a later part of the app ("placeholder.<name>").
QWidget* makeGardenPanelPlaceholder(const QString& name, QWidget* parent);

class GardenListItem : public QWidget {
 public:
  GardenListItem(Garden garden, bool expanded, bool futureMode, int yearsAhead, std::shared_ptr<GardenBloc> bloc,
                 QWidget* parent = nullptr);

  const Garden& garden() const { return garden_; }
  bool expanded() const { return expanded_; }
  QAbstractButton* tile() const { return tile_; }
  QToolButton* expandButton() const { return expand_; }
  // "3 (10) Plants": the alive entries, their copies when they differ, and the label.
  QLabel* plantsLabel() const { return plants_; }

 private:
  Garden garden_;
  bool expanded_;
  std::shared_ptr<GardenBloc> bloc_;
  QAbstractButton* tile_ = nullptr;
  QToolButton* expand_ = nullptr;
  QLabel* plants_ = nullptr;
};

}  // namespace grv
