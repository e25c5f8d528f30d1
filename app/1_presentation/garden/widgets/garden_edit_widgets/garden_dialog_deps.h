#pragma once
// What the garden dialogs reach besides their garden: the view tree's garden state holder (for
// the saves they send themselves), the connectivity state, and the pages they lead to. An empty
// field is taken from the view tree that shows them (AppScope::current()), else from the
// service locator, else the app's own pages; tests pass their own.
#include <functional>
#include <memory>

#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

class ConnectivityCubit;
class GardenBloc;

struct GardenDialogDeps {
  std::shared_ptr<GardenBloc> gardens;
  std::shared_ptr<ConnectivityCubit> connectivity;
  std::function<Task<void>(QWidget* context, Garden garden)> openMap;  // default: openGardenMapOrDraw
  std::function<Task<void>(QWidget* context)> openWizard;              // default: GardenCreationV2Page::open
};

GardenDialogDeps resolveGardenDialogDeps(GardenDialogDeps deps);

// True when online, or when no connectivity state exists at all (nothing to ask). Otherwise
// shows `messageKey`'s text on the overlay host of `context` and answers false.
bool gardenDialogOnline(QWidget* context, const GardenDialogDeps& deps, const char* messageKey);

}  // namespace grv
