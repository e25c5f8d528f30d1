#include "app/1_presentation/core/navigation/router_of.h"

#include <QVariant>
#include <QWidget>

#include "app/1_presentation/routes/router_provider.h"

namespace grv {

Router* hostRouterOf(const QWidget* context) {
  for (const QWidget* w = context; w; w = w->parentWidget()) {
    const QVariant router = w->property("grv.router");
    if (router.isValid()) return static_cast<Router*>(router.value<void*>());
  }
  return nullptr;
}

Router& routerOf(const QWidget* context) {
  Router* router = hostRouterOf(context);
  return router ? *router : appRouter();
}

}  // namespace grv
