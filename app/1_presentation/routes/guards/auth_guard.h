#pragma once
// The login guard: the sign-in, registration, verification, legal, showcase and link routes open
// without a session (openRoutes()); every other navigation without a
// session replaces the top page with the sign-in page and stops. Any session counts, a guest
// session included; nothing else is looked at and nothing is awaited.
#include <functional>
#include <set>
#include <string>

#include "platform/router/router.h"

namespace grv {

// Answers whether the backend client has a current session (with a user).
using SessionProbe = std::function<bool()>;

// The process-wide probe the app router's guard reads. Without one set, the session of the
// shared backend client (supabaseHasSession) is read; an empty probe restores that.
void setAppSessionProbe(SessionProbe probe);
bool appHasSession();

class AuthGuard : public RouteGuard {
 public:
  explicit AuthGuard(SessionProbe hasSession = appHasSession);
  bool onNavigation(const NavigationRequest& request, Router& router) override;

  static const std::set<std::string>& openRoutes();

 private:
  SessionProbe hasSession_;
};

}  // namespace grv
