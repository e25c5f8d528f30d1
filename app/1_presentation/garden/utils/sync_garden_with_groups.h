#pragma once
// A garden with its plants and their plant-group memberships as the local database holds them.
#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

Task<Garden> syncGardenWithGroups(QWidget* context, Garden garden);

}  // namespace grv
