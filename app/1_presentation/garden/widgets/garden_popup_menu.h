#pragma once
// The garden's action menu in the garden page's app bar.
#include <optional>

#include "app/3_domain/entities/garden.h"

class QWidget;

namespace grv {

// nullptr for a contest garden.
QWidget* createGardenPopupMenu(const Garden& garden, bool planningGuideVisible, std::optional<int> unlockLevel,
                               QWidget* parent);

}  // namespace grv
