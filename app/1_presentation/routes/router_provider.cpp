#include "app/1_presentation/routes/router_provider.h"

namespace grv {

AppRouter& appRouter() {
  static auto* router = new AppRouter();  // lives until the process ends
  return *router;
}

}  // namespace grv
