#include "app/1_presentation/garden/garden_creation_v2/garden_creation_v2_page.h"

#include <QPointer>

#include "app/1_presentation/core/connectivity/require_online.h"
#include "app/1_presentation/garden/garden_creation_v2/garden_creation_v2_sheet.h"
#include "app/1_presentation/garden/g-planning/geodata/location/current_location.h"
#include "app/1_presentation/routes/router_provider.h"
#include "app/2_application/core/app_scope.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/user/user_cubit.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"

namespace grv {

GardenCreationServices GardenCreationServices::resolved() const {
  GardenCreationServices out = *this;
  AppScope* scope = AppScope::current();
  if (!out.search) out.search = [](std::string query) { return GardenAddressSearch::search(std::move(query)); };
  if (!out.sample) out.sample = [](LatLng point) { return GardenSiteSampler::sample(point); };
  if (!out.locate) out.locate = [] { return getCurrentLocation(); };
  if (!out.requireOnline) {
    std::shared_ptr<ConnectivityCubit> connectivity = scope ? scope->connectivityCubit() : nullptr;
    out.requireOnline = [connectivity](QWidget* context, const QString& message) {
      return requireOnlineOrShowSnackbar(context, message, connectivity);
    };
  }
  if (!out.gardens && scope) out.gardens = scope->gardenBloc();
  if (!out.users && scope) out.users = scope->userCubit();
  if (!out.router) out.router = &appRouter();
  if (!out.scheduler) out.scheduler = &grv::scheduler();
  return out;
}

Task<void> GardenCreationV2Page::open(QWidget* context) {
  GardenCreationServices services;
  co_await open(context, std::move(services));
}

Task<void> GardenCreationV2Page::open(QWidget* context, GardenCreationServices services) {
  // The sheet covers the whole window: the outermost host holds it.
  ui::OverlayHost* host = nullptr;
  for (QWidget* w = context; w; w = w->parentWidget()) {
    if (auto* found = dynamic_cast<ui::OverlayHost*>(w)) host = found;
  }
  if (!host) {
    logger().warning("GardenCreationV2: no overlay host to show the wizard on");
    co_return;
  }
  Completer<bool> closed;
  auto* sheet = new GardenCreationV2Sheet(services.resolved(), [closed]() mutable { closed.complete(true); });
  ui::ModalOptions options;
  options.dismissible = false;
  options.fullScreen = true;
  options.semanticsId = "garden.create";
  host->openModal(sheet, options);
  sheet->setFocus();
  co_await closed.future();
}

}  // namespace grv
