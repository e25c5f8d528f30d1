#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <limits>

#include "platform/channel/method_channel.h"
#include "runner/main_window.h"
#include "runner/plugin_registrant.h"
#include "runner/window_channel.h"

using namespace grv;

namespace {

// What the App saw when the engine called its entry.
struct EntrySeen {
  std::vector<std::string> plugins;
  bool windowChannelOpen = false;
  QWidget* root = nullptr;
};
EntrySeen gSeen;

QWidget* testEntry(Engine* engine) {
  gSeen.plugins = engine->pluginRegistry().registeredNames();
  gSeen.windowChannelOpen = engine->messenger().hasMessageHandler(kWindowChannel);
  gSeen.root = new QWidget();
  return gSeen.root;
}

// Sends an encoded call over the engine's messenger and decodes the reply, as the App does.
MethodResponse call(BinaryMessenger& messenger, std::string method, ChannelValue arguments) {
  const auto& codec = StandardMethodCodec::instance();
  auto reply = QCoro::waitFor(messenger.send(kWindowChannel, codec.encodeMethodCall({std::move(method), std::move(arguments)})));
  auto response = codec.decodeEnvelope(reply);
  EXPECT_TRUE(response) << response.error().message;
  return response ? *response : MethodResponse::failure({"undecodable"});
}

QPoint centredTopLeft(const QWidget& w) {
  QRect r(QPoint(0, 0), w.frameGeometry().size());
  r.moveCenter(w.screen()->availableGeometry().center());
  return r.topLeft();
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindow window{EngineOptions{.entry = testEntry}};
};

}  // namespace

TEST_F(MainWindowTest, ChannelAndPluginsExistBeforeTheAppStartsInsideTheKeptFrame) {
  const std::vector<std::string> expected{
      "app_icon_badge", "app_links", "system_settings", "audio_playback", "auto_updater",
      "connectivity", "device_info", "file_picker", "file_dialogs", "image_compression",
      "web_view", "local_notifications", "geolocation", "google_sign_in", "package_info",
      "app_directories", "pdf_printing", "audio_recording", "share", "preferences",
      "apple_sign_in", "speech_recognition", "sqlite_database", "sqlite_native_library", "url_launcher"};
  EXPECT_EQ(window.engine().pluginRegistry().registeredNames(), expected);
  EXPECT_EQ(gSeen.plugins, expected);
  EXPECT_TRUE(gSeen.windowChannelOpen);
  EXPECT_EQ(window.engineView()->rootWidget(), gSeen.root);
  EXPECT_EQ(window.size(), QSize(MainWindow::kInitialWidth, MainWindow::kInitialHeight));
}

TEST_F(MainWindowTest, SetContentSizeTakesNumbersAndDefaultsTheRest) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    ChannelValue arguments;
    QSize size;
  };
  const std::vector<Case> cases{
      {"integer width without height", ChannelMap{{"width", 1280}}, {1280, 1080}},
      {"text width", ChannelMap{{"width", "1280"}, {"height", 700}}, {1920, 700}},
      {"no arguments", ChannelValue(), {1920, 1080}},
      {"argument not a map", ChannelList{800, 600}, {1920, 1080}},
      {"empty map", ChannelMap{}, {1920, 1080}},
      {"doubles are rounded", ChannelMap{{"width", 1366.6}, {"height", 768.4}}, {1367, 768}},
      {"64-bit integers", ChannelMap{{"width", 2000L}, {"height", 900L}}, {2000, 900}},
      {"not-a-number and null", ChannelMap{{"width", nan}, {"height", ChannelValue()}}, {1920, 1080}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.resize(640, 480);
    window.move(5, 5);
    EXPECT_EQ(call(window.engine().messenger(), "setContentSize", c.arguments), MethodResponse::success(true));
    EXPECT_EQ(window.size(), c.size);
    EXPECT_EQ(window.sizeIncrement(), QSize(1, 1));
    EXPECT_EQ(window.pos(), centredTopLeft(window));
  }
}

TEST_F(MainWindowTest, OtherMethodsGetTheNotImplementedReplyAndChangeNothing) {
  const QRect before = window.geometry();
  EXPECT_EQ(call(window.engine().messenger(), "setFrame", ChannelMap{{"width", 10}}), MethodResponse::notImplemented());
  EXPECT_EQ(window.geometry(), before);
  EXPECT_EQ(window.sizeIncrement(), QSize(0, 0));
}

TEST(WindowChannel, SizesOutsideWhatAWindowCanHaveAreBroughtIntoRange) {
  EXPECT_EQ(contentSizeFromArguments(ChannelMap{{"width", -5.0}, {"height", 1e300}}), QSize(1, QWIDGETSIZE_MAX));
}

TEST(WindowChannel, ARequestAfterTheWindowIsGoneIsAnsweredWithoutTouchingIt) {
  LocalBinaryMessenger messenger;
  auto* window = new QWidget();
  openWindowChannel(messenger, window);
  delete window;
  auto response = call(messenger, "setContentSize", ChannelValue());
  ASSERT_TRUE(response.isError());
  EXPECT_EQ(response.error().code, "no_window");
}
