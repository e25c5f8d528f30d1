#pragma once
// What the account state holders use of features that live elsewhere: the realtime message
// listener, the app badge, the home roadmap. Each is looked up in the service locator when it is
// needed and skipped while its feature has not registered it.
#include <exception>
#include <string>

#include "app/3_domain/core/completion.h"

namespace grv {

// The realtime listener of the signed-in user's messages (with the app badge holder).
class UserMessageListener {
 public:
  virtual ~UserMessageListener() = default;
  // Listens for this user's messages; a blank id is ignored, the same user again only logged.
  virtual void start(const std::string& userId) = 0;
  // Stops listening; safe when not running.
  virtual void stop() = 0;
  // Subscribes again after a token refresh (when running, online and not too soon).
  virtual void reconnect() = 0;
};

// The app icon's badge count.
class AppBadgeRefresher {
 public:
  virtual ~AppBadgeRefresher() = default;
  // Recounts after a short quiet time; never fails (0 on errors).
  virtual void refreshBadge(Completion<int> done) = 0;
};

// The home roadmap's device-local progress.
class HomeRoadmapReset {
 public:
  virtual ~HomeRoadmapReset() = default;
  // Forgets the local roadmap state; done receives the error (null on success).
  virtual void resetLocal(Completion<std::exception_ptr> done) = 0;
};

}  // namespace grv
