#include "platform/ui/desktop_color_scheme.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "platform/log/logger.h"

namespace grv::ui {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

}  // namespace

DesktopScheme colorSchemeFromPortalValue(const QVariant& value) {
  QVariant inner = value;
  // The portal's Read answers a variant inside a variant.
  for (int depth = 0; depth < 4 && inner.canConvert<QDBusVariant>() && inner.userType() == qMetaTypeId<QDBusVariant>();
       ++depth)
    inner = inner.value<QDBusVariant>().variant();
  bool ok = false;
  const uint code = inner.toUInt(&ok);
  if (!ok) return DesktopScheme::none;
  if (code == 1) return DesktopScheme::dark;
  if (code == 2) return DesktopScheme::light;
  return DesktopScheme::none;
}

DesktopColorScheme::DesktopColorScheme(QObject* parent) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    logger().info("No session bus: the desktop's colour scheme is unknown, the light theme is shown");
    return;
  }
  bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
              SLOT(onSettingChanged(QDBusMessage)));
  QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                     QStringLiteral("Read"));
  read << kAppearance << kColorScheme;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    QDBusPendingReply<QVariant> reply = *call;
    if (reply.isError()) {
      logger().info("The desktop portal gives no colour scheme (" + reply.error().message().toStdString() +
                    "): the light theme is shown");
    } else {
      scheme_.setValue(colorSchemeFromPortalValue(reply.value()));
    }
    call->deleteLater();
  });
}

void DesktopColorScheme::onSettingChanged(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() < 3) return;
  if (arguments[0].toString() == kAppearance && arguments[1].toString() == kColorScheme)
    scheme_.setValue(colorSchemeFromPortalValue(arguments[2]));
}

}  // namespace grv::ui
