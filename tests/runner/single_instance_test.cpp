#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstring>
#include <future>

#include "event_loop_support.h"
#include "platform/channel/method_channel.h"
#include "runner/app_links_plugin.h"
#include "runner/main_window.h"
#include "runner/single_instance.h"

using namespace grv;

namespace {

QWidget* handOverTestEntry(Engine*) { return new QWidget(); }

// A later start of the program: its blocking hand-over runs on a thread of its own, as it would
// in a process of its own, while this loop serves the running program.
template <class F>
auto asLaterStart(F start) {
  auto later = std::async(std::launch::async, std::move(start));
  spinUntil([&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  return later.get();
}

// What the App does with the plug-in: takes "onLink" calls and asks to "listen".
struct LinkTakingApp {
  BinaryMessenger& messenger;
  std::vector<std::string> received;
  explicit LinkTakingApp(BinaryMessenger& m) : messenger(m) {
    MethodChannel(kAppLinksEventsChannel, messenger).setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
      received.push_back(*call.arguments.asString());
      result.success();
    });
  }
  std::vector<std::string> listen() {
    std::optional<ChannelValue> answer;
    MethodChannel(kAppLinksChannel, messenger).invokeMethod("listen", {}, [&](Result<MethodResponse, ChannelCodecError> r) {
      answer = r && r->isSuccess() ? r->value() : ChannelValue("failed");
    });
    spinUntil([&] { return answer.has_value(); });
    std::vector<std::string> links;
    if (answer && answer->asList())
      for (const auto& v : *answer->asList()) links.push_back(*v.asString());
    return links;
  }
};

}  // namespace

TEST(SingleInstance, ALaterStartHandsItsLinkToTheRunningWindowWhichKeepsItUntilTheAppListens) {
  QTemporaryDir dir;
  const QString name = dir.filePath("grovanthel.sock");
  MainWindow window{EngineOptions{.entry = handOverTestEntry}};
  InstanceClaim first = claimSingleInstance(name, "io.grovanthel://auth-callback?code=first");
  ASSERT_TRUE(first.server);
  EXPECT_FALSE(first.handedOver);
  QObject::connect(first.server.get(), &SingleInstanceServer::activated, &window, &MainWindow::openLink);
  window.openLink("io.grovanthel://auth-callback?code=first");  // what main() does with its own link
  window.showMinimized();

  const std::string second = "io.grovanthel://reset-password?type=recovery&access_token=t";
  InstanceClaim later = asLaterStart([&] { return claimSingleInstance(name, QString::fromStdString(second)); });
  EXPECT_TRUE(later.handedOver);
  EXPECT_FALSE(later.server);
  ASSERT_TRUE(spinUntil([&] { return !window.isMinimized(); }));  // raised

  // The App was not listening yet: both links wait for it, in order.
  LinkTakingApp app(window.engine().messenger());
  EXPECT_EQ(app.listen(), (std::vector<std::string>{"io.grovanthel://auth-callback?code=first", second}));
  EXPECT_TRUE(window.appLinks().appListens());

  // Now it listens: a further link goes to it at once; a start without a link only shows the window.
  window.showMinimized();
  EXPECT_TRUE(asLaterStart([&] { return handOverToRunningInstance(name, "grovanthel://auth-callback?code=3"); }));
  ASSERT_TRUE(spinUntil([&] { return app.received.size() == 1; }));
  EXPECT_EQ(app.received[0], "grovanthel://auth-callback?code=3");
  EXPECT_TRUE(asLaterStart([&] { return handOverToRunningInstance(name, ""); }));
  EXPECT_TRUE(spinUntil([&] { return !window.isMinimized(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(app.received.size(), 1u);
}

TEST(SingleInstance, ASocketLeftByAProgramThatEndedIsReplaced) {
  QTemporaryDir dir;
  const QString name = dir.filePath("grovanthel.sock");
  // a bound socket file that nobody listens on any more
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = name.toLocal8Bit();
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
  ASSERT_FALSE(handOverToRunningInstance(name, ""));

  InstanceClaim claim = claimSingleInstance(name, "");
  EXPECT_FALSE(claim.handedOver);
  ASSERT_TRUE(claim.server);
  EXPECT_TRUE(asLaterStart([&] { return handOverToRunningInstance(name, ""); }));
}

TEST(SingleInstance, TheLinkIsTheFirstArgumentWithAScheme) {
  const std::vector<std::pair<QStringList, QString>> cases = {
      {{"Grovanthel"}, ""},
      {{"Grovanthel", "--verbose", "io.grovanthel://auth-callback?code=1"}, "io.grovanthel://auth-callback?code=1"},
      {{"Grovanthel", "grovanthel:reset-password?type=recovery"}, "grovanthel:reset-password?type=recovery"},
      {{"Grovanthel", "/home/ann/garden.kmz"}, ""},
      {{"Grovanthel", "file:///home/ann/garden.kmz"}, ""},
      {{"Grovanthel", "C:/garden.kmz"}, ""},
      {{"Grovanthel", "garden.kmz"}, ""},
  };
  for (const auto& [arguments, link] : cases) EXPECT_EQ(linkFromArguments(arguments), link) << arguments.join(' ').toStdString();
}

// Links carry one-time codes: a socket that another user made under the name is never spoken to.
// Here the socket is this user's, and the later start speaks for a user other than its maker.
TEST(SingleInstance, ASocketOfAnotherUserIsNeverGivenTheLink) {
  QTemporaryDir dir;
  const QString name = dir.filePath("grovanthel.sock");
  auto other = SingleInstanceServer::listen(name);
  ASSERT_TRUE(other);
  std::vector<QString> heard;
  QObject::connect(other.get(), &SingleInstanceServer::activated, [&](const QString& link) { heard.push_back(link); });
  const unsigned someoneElse = ::getuid() + 1;
  EXPECT_FALSE(asLaterStart([&] { return handOverToInstanceOf(someoneElse, name, "io.grovanthel://auth-callback?code=c"); }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(asLaterStart([&] { return handOverToInstanceOf(::getuid(), name, "io.grovanthel://auth-callback?code=d"); }))
      << "its own maker is spoken to";
}
