#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <future>

#include "app/core/services/app_links.h"
#include "platform/backend/embedded_backend.h"
#include "platform/channel/binary_messenger.h"
#include "platform/log/logger.h"
#include "runner/app_links_plugin.h"
#include "runner/single_instance.h"
#include "shell_services_support.h"

using namespace grv;
using grv::shelltest::settle;

namespace {

struct LinkLogLines {
  std::vector<std::string> lines;
  std::shared_ptr<LogSink> sink = std::make_shared<CallbackSink>(
      [this](const LogRecord& r) { lines.push_back(r.message + " " + r.error.value_or("")); });
  LinkLogLines() { logger().addSink(sink); }
  ~LinkLogLines() { logger().removeSink(sink); }
};

}  // namespace

TEST(AppLinks, OnlyTheAuthCallbackAndResetPasswordLinksOfTheAppsSchemeAreActedOn) {
  struct Case {
    const char* url;
    std::optional<AppLinkKind> kind;
    std::map<std::string, std::string> params;
  };
  const std::vector<Case> cases = {
      {"io.grovanthel://auth-callback?code=abc", AppLinkKind::authCallback, {{"code", "abc"}}},
      {"grovanthel://reset-password?type=recovery&email=ann%40example.org&access_token=123456",
       AppLinkKind::resetPassword,
       {{"type", "recovery"}, {"email", "ann@example.org"}, {"access_token", "123456"}}},
      {"grovanthel:/auth-callback#code=x&state=y", AppLinkKind::authCallback, {{"code", "x"}, {"state", "y"}}},
      {"IO.Grovanthel://Auth-Callback/?error_description=Access+denied", AppLinkKind::authCallback,
       {{"error_description", "Access denied"}}},
      {"grovanthel://settings?code=abc", std::nullopt, {}},
      {"grovanthel://auth-callback/extra?code=abc", std::nullopt, {}},
      {"https://grovanthel.example.org/auth-callback?code=abc", std::nullopt, {}},
      {"mailto:ann@example.org", std::nullopt, {}},
      {"not a link", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto link = parseAppLink(c.url);
    EXPECT_EQ(link ? std::optional(link->kind) : std::nullopt, c.kind);
    if (link) {
      EXPECT_EQ(link->params, c.params);
      EXPECT_EQ(link->url, c.url);
    }
  }
  EXPECT_EQ(appLinkForLog("io.grovanthel://auth-callback?code=abc#access_token=t"), "io.grovanthel://auth-callback");
  EXPECT_EQ(appLinkAddress(kResetPasswordLinkPath), "io.grovanthel://reset-password");
  EXPECT_EQ(appLinkAddress(kResetPasswordLinkPath, false), "grovanthel://reset-password");
}

// The whole way of a browser sign-in's callback: a later start of the program hands the link to
// the running one, whose plug-in passes it to the App, whose client exchanges the code.
TEST(AppLinks, ALinkHandedOverByALaterStartSignsTheRunningAppInAndAnUnknownPathChangesNothing) {
  FakeScheduler time;
  auto backend = EmbeddedBackend::inMemory(time);
  backend->enableProviderSignInForTests();
  LinkLogLines log;
  LocalBinaryMessenger messenger;
  AppLinksPlugin plugin(messenger);
  QTemporaryDir dir;
  const QString name = dir.filePath("grovanthel.sock");
  InstanceClaim running = claimSingleInstance(name, "");
  ASSERT_TRUE(running.server);
  QObject::connect(running.server.get(), &SingleInstanceServer::activated,
                   [&](const QString& link) { plugin.deliver(link.toStdString()); });

  // A reset link the program was started with waits until the App listens.
  const std::string resetLink = "io.grovanthel://reset-password?type=recovery&email=ann%40example.org&access_token=654321";
  plugin.deliver(resetLink);
  AppLinks links(*backend);
  std::vector<AppLink> published;
  auto sub = links.links().listen([&](const AppLink& l) { published.push_back(l); });
  links.attach(messenger);
  QElapsedTimer clock;
  clock.start();
  while (published.empty() && clock.elapsed() < 5000) settle(time);
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0].kind, AppLinkKind::resetPassword);
  EXPECT_EQ(published[0].params.at("access_token"), "654321");
  EXPECT_TRUE(plugin.appListens());

  // The person signs in with the provider in the browser, whose callback starts the program again.
  backend->auth().getOAuthSignInUrl("google", appLinkAddress(kAuthCallbackLinkPath));
  const std::string code = backend->completeProviderSignIn("ann@example.org");
  auto handOver = [&](const std::string& link) {
    auto later = std::async(std::launch::async, [&] { return handOverToRunningInstance(name, QString::fromStdString(link)); });
    while (later.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) settle(time);
    return later.get();
  };

  // An unknown path, even with a code, changes nothing.
  EXPECT_TRUE(handOver("io.grovanthel://delete-account?code=" + code));
  for (int i = 0; i < 20; ++i) settle(time);
  EXPECT_FALSE(backend->auth().currentSession());
  EXPECT_EQ(published.size(), 1u);

  EXPECT_TRUE(handOver("io.grovanthel://auth-callback?code=" + code));
  clock.restart();
  while (published.size() < 2 && clock.elapsed() < 5000) settle(time);
  ASSERT_EQ(published.size(), 2u);
  EXPECT_EQ(published[1].kind, AppLinkKind::authCallback);
  EXPECT_TRUE(published[1].sessionTaken);
  ASSERT_TRUE(backend->auth().currentSession());
  EXPECT_EQ(backend->auth().currentUser()->email, "ann@example.org");
  EXPECT_EQ(links.latestAuthCallback(), published[1]);

  // The same code again fails (used once) and says why; no log line shows a code or token.
  EXPECT_TRUE(handOver("grovanthel://auth-callback?code=" + code));
  clock.restart();
  while (published.size() < 3 && clock.elapsed() < 5000) settle(time);
  ASSERT_EQ(published.size(), 3u);
  EXPECT_FALSE(published[2].sessionTaken);
  EXPECT_TRUE(published[2].exchangeError);
  for (const auto& line : log.lines) {
    EXPECT_EQ(line.find(code), std::string::npos) << line;
    EXPECT_EQ(line.find("654321"), std::string::npos) << line;
  }
}
