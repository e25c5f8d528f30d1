#include "app/1_presentation/garden/g-planning/geodata/utils/open_garden_map.h"

#include <memory>

#include "app/1_presentation/core/navigation/router_of.h"
#include "app/1_presentation/garden/future_mode_scope.h"
#include "app/1_presentation/routes/router_gr.h"
#include "platform/router/router.h"

namespace grv {

Task<void> openGardenMapOrDraw(QWidget* context, Garden garden) {
  return openGardenMapOrDraw(context, std::move(garden), true);
}

Task<void> openGardenMapOrDraw(QWidget* context, Garden garden, bool isOwningGarden) {
  leaveFutureMode(context);
  auto shown = std::make_shared<const Garden>(std::move(garden));
  static_cast<void>(routerOf(context).push(GardenMapRoute(std::move(shown), isOwningGarden)));
  co_return;
}

}  // namespace grv
