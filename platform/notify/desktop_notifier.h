#pragma once
// DesktopNotifier: shows one notification on the desktop now. The system one speaks to the
// desktop's notification service over the session D-Bus (org.freedesktop.Notifications); without
// a session bus or that service it writes the notification as a log line instead, so a
// notification is never lost silently. It never blocks the loop: the call is asynchronous.
#include <memory>
#include <string>

namespace grv::notify {

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  virtual void show(int id, const std::string& title, const std::string& body) = 0;
};

// The desktop's notification service, under the application name `appName`.
std::shared_ptr<DesktopNotifier> systemDesktopNotifier(std::string appName);

}  // namespace grv::notify
