#pragma once
// The service locator set-up: every process-wide service, repository and state holder is
// registered here, in one synchronous pass that does no input or output. Process objects are
// created on first use (lazy singletons), except the few made at once (eager singletons); a
// factory gives a fresh object on every resolution. Nothing is ever unregistered.
#include <QPointer>
#include <memory>

#include "app/2_application/snackbar_messenger/snackbar_messenger_cubit.h"
#include "app/core/supabase_client.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/di/service_locator.h"

namespace grv {

namespace ui {
class OverlayHost;
}

// Where snack bars of the root view are shown: the root view places its overlay host here.
// State holders reach it through SnackbarMessengerCubit; before the host exists nothing is shown.
struct ScaffoldMessengerKey final : SnackbarPresenter {
  QPointer<ui::OverlayHost> host;
  // Replaces the host's snack bar (message at most two lines, the action button at the far end).
  bool present(const SnackbarRequest& request) override;
};

inline constexpr const char* kLightTheme = "lightTheme";
inline constexpr const char* kDarkTheme = "darkTheme";

// Registers every entry on `locator` (the process locator by default) and stores the
// before-exit callback in the app binding (closeLocalDatabaseIfCreated, then saveLocalStores). Runs once per locator: a second call fails at its
// first registration. Precondition: the shared backend client exists.
Task<void> init(ServiceLocator* locator = &sl());
// The same registrations, without the waiting wrapper.
void registerServices(ServiceLocator& locator);

// The plant catalogue's sources, repositories and favourites (part of registerServices).
void registerPlantCatalogue(ServiceLocator& locator);
// Syncs the plant catalogue now when a user is signed in, and whenever a user signs in, for as
// long as the returned subscription is kept.
[[nodiscard]] Subscription startPlantCatalogueSync(ServiceLocator& locator);

// The before-exit work: closes the local database if it was ever created (never opens it), then
// saves the local stores.
Task<void> closeLocalDatabaseIfCreated(ServiceLocator* locator);
// Writes what the analytics queue and the preferences still hold in memory, off the loop.
Task<void> saveLocalStores();

}  // namespace grv
