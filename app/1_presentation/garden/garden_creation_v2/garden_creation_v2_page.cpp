#include "app/1_presentation/garden/garden_creation_v2/garden_creation_v2_page.h"

#include "platform/log/logger.h"

namespace grv {

// stand-in: the creation wizard comes with its own pages.
Task<void> GardenCreationV2Page::open(QWidget*) {
  logger().info("Garden creation wizard: not available yet");
  co_return;
}

}  // namespace grv
