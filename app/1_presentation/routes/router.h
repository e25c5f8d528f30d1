#pragma once
// The app's one router: the flat route table, the login guard on every navigation and the
// adaptive page transitions. A navigation that fails (unknown path, page that cannot be built)
// is reported to the installed global error handler, with secret parameters redacted.
#include <memory>
#include <vector>

#include "app/1_presentation/routes/guards/auth_guard.h"
#include "platform/router/router.h"

namespace grv {

class AppRouter : public Router {
 public:
  // The guard reads `hasSession` (unless one is given: the process-wide probe, which reads the
  // shared backend client's session).
  explicit AppRouter(SessionProbe hasSession = appHasSession);

  // The route table, in order; `ownGuard` is the vision wizard's own guard.
  static std::vector<RouteEntry> routes(std::shared_ptr<RouteGuard> ownGuard);
};

}  // namespace grv
