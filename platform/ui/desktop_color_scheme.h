#pragma once
// The desktop's light or dark preference, from the desktop portal's setting
// "org.freedesktop.appearance" "color-scheme" on the session D-Bus: read once at start (the call
// does not wait on the loop) and followed through the portal's SettingChanged signal. Without a
// bus, a portal or that setting, the preference stays "none", which the app shows as light.
#include <QObject>
#include <QVariant>

class QDBusMessage;

#include "platform/async/stream.h"

namespace grv::ui {

enum class DesktopScheme { none, dark, light };

// The portal's value (0: no preference, 1: dark, 2: light, possibly wrapped in D-Bus variants).
// Anything else is "none".
DesktopScheme colorSchemeFromPortalValue(const QVariant& value);

class DesktopColorScheme : public QObject {
  Q_OBJECT

 public:
  // Starts reading the setting and listening for its changes.
  explicit DesktopColorScheme(QObject* parent = nullptr);

  ValueNotifier<DesktopScheme>& scheme() { return scheme_; }

 private Q_SLOTS:
  // The portal's SettingChanged(group, key, value).
  void onSettingChanged(const QDBusMessage& message);

 private:
  ValueNotifier<DesktopScheme> scheme_{DesktopScheme::none};
};

}  // namespace grv::ui
