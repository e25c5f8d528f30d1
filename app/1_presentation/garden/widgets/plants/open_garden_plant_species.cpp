#include "app/1_presentation/garden/widgets/plants/open_garden_plant_species.h"

#include <memory>

#include "app/1_presentation/core/navigation/router_of.h"
#include "app/1_presentation/routes/router_gr.h"
#include "platform/router/router.h"

namespace grv {

Task<void> openGardenPlantSpeciesOrVariety(QWidget* context, GardenPlant gardenPlant) {
  Router& router = routerOf(context);
  DetailsRoute details(std::make_shared<const Plant>(gardenPlant.plant.get()), false);
  const PageRouteInfo* top = router.current();
  if (top && top->name == DetailsRoute::kName) {
    static_cast<void>(router.replace(std::move(details)));
  } else {
    static_cast<void>(router.push(std::move(details)));
  }
  co_return;
}

}  // namespace grv
