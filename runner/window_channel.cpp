#include "runner/window_channel.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/channel/method_channel.h"

namespace grv {

namespace {

int toPoints(const ChannelValue* value, double fallback) {
  double v = fallback;
  if (value) {
    if (auto n = value->asNumber(); n && std::isfinite(*n)) v = *n;
  }
  // Sizes outside what a window can have are brought to the nearest possible one.
  v = std::clamp(std::round(v), 1.0, static_cast<double>(QWIDGETSIZE_MAX));
  return static_cast<int>(v);
}

void centreOnScreen(QWidget& window) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

}  // namespace

QSize contentSizeFromArguments(const ChannelValue& arguments) {
  // A non-map argument and an empty map find no keys, so both take their defaults.
  return QSize(toPoints(arguments.find("width"), kDefaultContentWidth),
               toPoints(arguments.find("height"), kDefaultContentHeight));
}

void openWindowChannel(BinaryMessenger& messenger, QWidget* window) {
  QPointer<QWidget> weakWindow(window);
  MethodChannel(kWindowChannel, messenger).setMethodCallHandler([weakWindow](const MethodCall& call, MethodResult result) {
    if (call.method != "setContentSize") {
      result.notImplemented();
      return;
    }
    QWidget* w = weakWindow.data();
    if (!w) {
      result.error("no_window", std::string("the window has been closed"));
      return;
    }
    QSize size = contentSizeFromArguments(call.arguments);
    w->setSizeIncrement(1, 1);
    w->resize(size);
    centreOnScreen(*w);
    result.success(true);
  });
}

}  // namespace grv
