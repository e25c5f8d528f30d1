#pragma once
// The bottom bar of a garden's pages: home, gardens, the garden itself (selected), its plant list
// and its map.
#include <QWidget>

#include "app/3_domain/entities/garden.h"

namespace grv {

class AppBottomBarGardenProfile : public QWidget {
 public:
  explicit AppBottomBarGardenProfile(Garden garden, QWidget* parent = nullptr);
  const Garden& garden() const { return garden_; }

 private:
  Garden garden_;
};

}  // namespace grv
