#include "app/1_presentation/garden/utils/sync_garden_with_groups.h"

namespace grv {

// stand-in: the local read comes with its own work.
Task<Garden> syncGardenWithGroups(QWidget*, Garden garden) { co_return garden; }

}  // namespace grv
