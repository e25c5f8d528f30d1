#include "app/1_presentation/garden/sharing/garden_share_helper.h"

namespace grv {

// stand-in: the sharing flow of the garden pages replaces it.
Task<void> GardenShareHelper::shareGarden(QWidget* /*context*/, Garden /*garden*/) { co_return; }

}  // namespace grv
