#include "platform/notify/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

#include "platform/log/logger.h"

namespace grv::notify {

namespace {

void logNotificationInstead(int id, const std::string& title, const std::string& body, const std::string& why) {
  logger().info("Notification " + std::to_string(id) + " (shown as a log line: " + why + "): \"" + title + "\" - " +
                body);
}

// A session bus is announced in the environment or found at its standard place; without one the
// bus is not asked at all (its library could otherwise try to start one).
bool sessionBusAddressKnown() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + "/bus");
}

class DbusDesktopNotifier final : public DesktopNotifier {
 public:
  explicit DbusDesktopNotifier(std::string appName) : appName_(std::move(appName)) {}

  void show(int id, const std::string& title, const std::string& body) override {
    if (!sessionBusAddressKnown()) {
      logNotificationInstead(id, title, body, "no session D-Bus");
      return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      logNotificationInstead(id, title, body, "no session D-Bus");
      return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                       "org.freedesktop.Notifications", "Notify");
    call << QString::fromStdString(appName_) << 0u << QString() << QString::fromStdString(title)
         << QString::fromStdString(body) << QStringList() << QVariantMap() << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [id, title, body](QDBusPendingCallWatcher* w) {
      QDBusPendingReply<uint> reply = *w;
      if (reply.isError()) {
        logNotificationInstead(id, title, body, "the desktop notification service answered " +
                                                    reply.error().name().toStdString());
      } else {
        logger().info("Notification " + std::to_string(id) + " shown on the desktop: \"" + title + "\"");
      }
      w->deleteLater();
    });
  }

 private:
  std::string appName_;
};

}  // namespace

std::shared_ptr<DesktopNotifier> systemDesktopNotifier(std::string appName) {
  return std::make_shared<DbusDesktopNotifier>(std::move(appName));
}

}  // namespace grv::notify
