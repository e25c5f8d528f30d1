#include "app/1_presentation/garden/widgets/garden_popup_menu.h"

#include <QLabel>

namespace grv {

// stand-in: the garden's action menu comes with its own work.
QWidget* createGardenPopupMenu(const Garden& garden, bool, std::optional<int>, QWidget* parent) {
  if (garden.isContestGarden()) return nullptr;
  auto* menu = new QLabel(QStringLiteral("GardenPopupMenu"), parent);
  menu->setObjectName(QStringLiteral("garden.menu"));
  return menu;
}

}  // namespace grv
