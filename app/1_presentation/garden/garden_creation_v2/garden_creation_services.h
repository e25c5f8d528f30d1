#pragma once
// What the garden creation wizard reaches outside itself. An empty member takes the app's: the
// geocoder, the site sampler, the device position, the connection guard, the view tree's garden
// and user state holders, the app router and the process scheduler.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/1_presentation/garden/garden_creation_v2/garden_address_search.h"
#include "app/1_presentation/garden/garden_creation_v2/garden_site_sampler.h"
#include "app/3_domain/entities/lat_lng.h"
#include "app/4_infrastructure/models/garden_geo_data.h"
#include "platform/async/task.h"

class QString;
class QWidget;

namespace grv {

class GardenBloc;
class Router;
class Scheduler;
class UserCubit;

struct GardenCreationServices {
  std::function<Task<std::vector<AddressHit>>(std::string query)> search;
  std::function<Task<GardenSiteSample>(LatLng point)> sample;
  std::function<Task<std::optional<GeoPoint>>()> locate;
  // True when online; otherwise shows the (translated) message and answers false.
  std::function<bool(QWidget* context, const QString& message)> requireOnline;
  std::shared_ptr<GardenBloc> gardens;
  std::shared_ptr<UserCubit> users;
  Router* router = nullptr;
  Scheduler* scheduler = nullptr;

  // This value with every empty member filled as above.
  GardenCreationServices resolved() const;
};

}  // namespace grv
