#pragma once
// Where the views find the app's future-mode switch: a widget is given the provider, and every
// widget inside it finds it by looking up its parents.
#include <memory>

#include "app/3_domain/entities/future_mode_provider.h"

class QWidget;

namespace grv {

// Makes `provider` the future-mode provider of `host` and of every widget inside it; the host
// keeps it as long as the host lives.
void provideFutureMode(QWidget* host, std::shared_ptr<FutureModeProvider> provider);
// The provider given to the widget or to the nearest of its parents; none when there is none.
FutureModeProvider* futureModeProviderOf(const QWidget* widget);
// The same provider as a shared owner, so that a view that listens to it can keep it alive;
// without one given above the view, the provider of the view tree's app scope (none before the
// root view is built).
std::shared_ptr<FutureModeProvider> sharedFutureModeProviderOf(const QWidget* widget);
// Switches the future mode off (its listeners hear it after the current frame) when the
// provider of the view (sharedFutureModeProviderOf) has it on; nothing when it is off or there
// is no provider. Views call it with resolveRealGarden before they open a garden for editing.
void leaveFutureMode(const QWidget* context);

}  // namespace grv
