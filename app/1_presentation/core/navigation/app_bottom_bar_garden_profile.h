#pragma once
// The bottom bar of a garden's pages: home, gardens, the garden itself (selected), its plant list
// and its map (read-only for a visitor: `isOwningGarden` false).
#include <QWidget>

#include "app/3_domain/entities/garden.h"

namespace grv {

class AppBottomBarGardenProfile : public QWidget {
 public:
  explicit AppBottomBarGardenProfile(Garden garden, bool isOwningGarden = true, QWidget* parent = nullptr);
  const Garden& garden() const { return garden_; }
  bool isOwningGarden() const { return isOwningGarden_; }

 private:
  Garden garden_;
  bool isOwningGarden_;
};

}  // namespace grv
