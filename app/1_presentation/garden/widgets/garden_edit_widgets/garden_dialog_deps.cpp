#include "app/1_presentation/garden/widgets/garden_edit_widgets/garden_dialog_deps.h"

#include <QString>

#include "app/1_presentation/core/connectivity/require_online.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/open_garden_map.h"
#include "app/1_presentation/garden/garden_creation_v2/garden_creation_v2_page.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/2_application/core/app_scope.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"

namespace grv {

GardenDialogDeps resolveGardenDialogDeps(GardenDialogDeps deps) {
  if (AppScope* scope = AppScope::current()) {
    if (!deps.gardens) deps.gardens = scope->gardenBloc();
    if (!deps.connectivity) deps.connectivity = scope->connectivityCubit();
  }
  if (!deps.connectivity && sl().isRegistered<ConnectivityCubit>()) deps.connectivity = sl().get<ConnectivityCubit>();
  if (!deps.openMap) deps.openMap = [](QWidget* context, Garden garden) { return openGardenMapOrDraw(context, std::move(garden)); };
  if (!deps.openWizard) deps.openWizard = [](QWidget* context) { return GardenCreationV2Page::open(context); };
  return deps;
}

bool gardenDialogOnline(QWidget* context, const GardenDialogDeps& deps, const char* messageKey) {
  if (!deps.connectivity) return true;
  return requireOnlineOrShowSnackbar(context, qtr(messageKey), deps.connectivity);
}

}  // namespace grv
