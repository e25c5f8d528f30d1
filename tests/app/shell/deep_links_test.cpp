#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <stdexcept>

#include "app/1_presentation/routes/deeplink_service.h"
#include "app/1_presentation/routes/go_to_id_dialogs.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/core/services/app_links.h"
#include "app/utils/redacted_link.h"
#include "platform/backend/embedded_backend.h"
#include "platform/channel/binary_messenger.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "runner/app_links_plugin.h"
#include "shell_services_support.h"

namespace grv {
namespace {

// A signed-in app router on a placeholder home page.
struct DeeplinkRouter {
  AppRouter router{[] { return true; }};
  DeeplinkRouter() {
    router.setAnimationsEnabled(false);
    (void)router.replaceAll(HomeRoute());
  }
  std::string top() const { return router.current()->toString(); }
};

// Every log line, debug ones too, while it lives.
struct DeeplinkLogLines {
  struct Sink final : LogSink {
    std::vector<std::string>* lines;
    explicit Sink(std::vector<std::string>* l) : lines(l) {}
    void write(const LogRecord& r) override { lines->push_back(r.message + " " + r.error.value_or("")); }
    bool isLocal() const override { return true; }
  };
  std::vector<std::string> lines;
  std::shared_ptr<LogSink> sink = std::make_shared<Sink>(&lines);
  LogLevel before = logger().level();
  DeeplinkLogLines() {
    logger().setLevel(LogLevel::trace);
    logger().addSink(sink);
  }
  ~DeeplinkLogLines() {
    logger().removeSink(sink);
    logger().setLevel(before);
  }
};

const char* const kWeb = "https://grovanthel.example.org";

TEST(DeeplinkService, WarmLinksOpenTheirPageOnTopAndALinkToTheTopPageOpensNothing) {
  struct Case {
    std::string name;
    std::optional<PageRouteInfo> shown;  // pushed before the link
    std::string link;
    std::optional<PageRouteInfo> opened;  // none: nothing is pushed
    bool own = true;
  };
  const std::string web = kWeb;
  const std::vector<Case> cases = {
      {"garden plant already shown", GardenPlantDetailRoute(42), web + "/gp/42", std::nullopt},
      {"another garden plant", GardenPlantDetailRoute(42), web + "/gp/43", GardenPlantDetailRoute(43)},
      {"host form", std::nullopt, "grovanthel://gp/17", GardenPlantDetailRoute(17)},
      {"long host form, any case", std::nullopt, "io.grovanthel://GardenPlant/17", GardenPlantDetailRoute(17)},
      {"long path form", std::nullopt, web + "/gardenplant/17/", GardenPlantDetailRoute(17)},
      {"garden plant id that does not read", std::nullopt, web + "/gp/abc", std::nullopt, false},
      {"variety after a language", std::nullopt, web + "/plants/de/malus-domestica/boskoop",
       PlantVarietyDeepLinkRoute("malus-domestica", "boskoop")},
      {"variety in host form", std::nullopt, "grovanthel://plants/rosa/alba", PlantVarietyDeepLinkRoute("rosa", "alba")},
      {"slug trimmed, its case kept", std::nullopt, web + "/plants/%20Malus_Domestica%20", PlantDeepLinkRoute("Malus_Domestica")},
      {"plant already shown", PlantDeepLinkRoute("malus"), web + "/plants/malus", std::nullopt},
      {"a variety is never a duplicate", PlantDeepLinkRoute("malus"), web + "/plants/malus/boskoop",
       PlantVarietyDeepLinkRoute("malus", "boskoop")},
      {"any web site's plant path", std::nullopt, "https://elsewhere.example.com/plants/rosa", PlantDeepLinkRoute("rosa")},
      {"plant index with a language", std::nullopt, web + "/plants/de", SearchRoute()},
      {"plant index", std::nullopt, web + "/plants", SearchRoute()},
      {"plant index with a trailing slash", std::nullopt, web + "/plants/", SearchRoute()},
      {"plant index in host form", std::nullopt, "grovanthel://plants", SearchRoute()},
      {"plant search already shown", SearchRoute(), web + "/Plants", std::nullopt},
      {"public garden", std::nullopt, "grovanthel://publicgarden/5", PublicGardenRoute(5)},
      {"public garden already shown", PublicGardenRoute(5), web + "/publicgarden/5", std::nullopt},
      {"another public garden", PublicGardenRoute(5), web + "/publicgarden/6", PublicGardenRoute(6)},
      {"public garden id that does not read, host too", std::nullopt, "grovanthel://publicgarden/publicgarden/abc",
       std::nullopt, false},
      {"another page of the site", std::nullopt, web + "/about", std::nullopt, false},
      {"the sign-in callback", std::nullopt, "grovanthel://auth-callback?code=abc", std::nullopt, false},
      {"not a link", std::nullopt, "", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeeplinkRouter f;
    if (c.shown) {
      ASSERT_TRUE(f.router.push(*c.shown).value());
    }
    const std::size_t depth = f.router.depth();
    DeeplinkService service(f.router, {});
    EXPECT_EQ(service.isOwnDeepLink(c.link), c.own);
    service.handleUri(c.link);
    EXPECT_EQ(f.router.depth(), depth + (c.opened ? 1 : 0));
    if (c.opened) {
      EXPECT_EQ(f.top(), c.opened->toString());
    }
  }
}

TEST(DeeplinkService, ALinkThatComesTwiceOpensOnePageAlsoWhenOpenedByPath) {
  DeeplinkRouter f;
  DeeplinkService service(f.router, {});
  ASSERT_TRUE(f.router.navigateByPath("/gp/9").value());
  for (const std::string link : {"grovanthel://gp/9", "https://grovanthel.example.org/plants/rosa",
                                  "grovanthel://publicgarden/3", "grovanthel://plants"}) {
    service.handleUri(link);
    service.handleUri(link);
  }
  EXPECT_EQ(f.router.stackNames(), (std::vector<std::string>{"HomeRoute", "GardenPlantDetailRoute", "PlantDeepLinkRoute",
                                                             "PublicGardenRoute", "SearchRoute"}));
}

TEST(DeeplinkService, LinksReachingTheRunningAppOpenTheirPageOnceSubscribedAndAStreamFailureIsLogged) {
  FakeScheduler time;
  time.install();
  DeeplinkRouter f;
  // The service takes the app's links from the program's plug-in.
  auto backend = EmbeddedBackend::inMemory(time);
  LocalBinaryMessenger messenger;
  AppLinksPlugin plugin(messenger);
  plugin.deliver("grovanthel://gp/1");  // the start link is the start page's, not the service's
  AppLinks links(*backend);
  DeeplinkService service(f.router, links.received());
  service.init();
  service.init();  // the second subscription replaces the first
  links.attach(messenger);
  QElapsedTimer clock;
  clock.start();
  while (!plugin.appListens() && clock.elapsed() < 5000) shelltest::settle(time);
  ASSERT_TRUE(plugin.appListens());
  plugin.deliver("grovanthel://gp/2");
  clock.restart();
  while (f.router.depth() < 2 && clock.elapsed() < 5000) shelltest::settle(time);
  shelltest::settle(time);
  EXPECT_EQ(f.router.stackNames(), (std::vector<std::string>{"HomeRoute", "GardenPlantDetailRoute"}));
  EXPECT_EQ(f.top(), GardenPlantDetailRoute(2).toString());

  // A failing stream is logged and its later links still arrive.
  DeeplinkLogLines log;
  StreamController<std::string> source(true);
  DeeplinkService own(f.router, source.stream());
  own.init();
  source.addError(std::make_exception_ptr(std::runtime_error("platform channel closed")));
  source.add("grovanthel://publicgarden/4");
  EXPECT_EQ(f.router.current()->name, "PublicGardenRoute");
  EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "The app's link stream failed platform channel closed"),
            log.lines.end());
}

TEST(DeeplinkService, NoLogLineShowsATokenACodeOrAnAddress) {
  const std::vector<std::pair<std::string, std::string>> redacted = {
      {"grovanthel://reset-password?type=recovery&email=annika%40example.org&access_token=s3cr3t",
       "grovanthel://reset-password?type=recovery&email=<redacted>&access_token=<redacted>"},
      {"https://grovanthel.example.org/gp/4#access_token=s3cr3t&Token=s3cr3t&type=recovery",
       "https://grovanthel.example.org/gp/4#access_token=<redacted>&Token=<redacted>&type=recovery"},
      {"grovanthel://auth-callback?code=s3cr3t&state=x", "grovanthel://auth-callback?code=<redacted>&state=x"},
      {"https://annika:s3cr3t@elsewhere.example.com/join/AB12?CODE=s3cr3t",
       "https://elsewhere.example.com/join/AB12?CODE=<redacted>"},
      {"mailto:annika@example.org", "mailto:<redacted>"},
      {"grovanthel://gp/17", "grovanthel://gp/17"},
  };
  for (const auto& [link, shown] : redacted) EXPECT_EQ(redactedLink(link), shown) << link;

  DeeplinkLogLines log;
  DeeplinkRouter f;
  DeeplinkService service(f.router, {});
  for (const auto& [link, shown] : redacted) service.handleUri(link);
  ASSERT_FALSE(log.lines.empty());
  for (const auto& line : log.lines) {
    EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    EXPECT_EQ(line.find("annika"), std::string::npos) << line;
  }
}

TEST(GoToIdDialogs, RefuseZeroANegativeNumberLettersAndAnEmptyFieldAndHandOnTwelveAfterClosing) {
  struct Dialog {
    const char* id;
    Task<void> (*show)(QWidget*, std::function<void(std::int64_t)>);
  };
  const std::vector<Dialog> dialogs = {{"goto.gardenplant", showGoToGPIdDialog}, {"goto.garden", showGoToGardenIdDialog}};
  for (const auto& dialog : dialogs) {
    SCOPED_TRACE(dialog.id);
    FakeScheduler time;
    auto* content = new QWidget;
    ui::OverlayHost host(content, time);
    host.resize(800, 600);
    host.show();
    std::vector<std::int64_t> ids;
    bool closedBeforeTheId = false;
    bool finished = false;
    spawnFn([&]() -> Task<void> {
      co_await dialog.show(content, [&](std::int64_t id) {
        closedBeforeTheId = host.topModal() == nullptr;
        ids.push_back(id);
      });
      finished = true;
    });
    shelltest::settle(time);
    const QString id = dialog.id;
    auto* field = host.findChild<QLineEdit*>(id + ".id");
    auto* ok = host.findChild<QPushButton*>(id + ".ok");
    auto* error = host.findChild<QLabel*>(id + ".error");
    ASSERT_TRUE(field && ok && error);
    const std::vector<std::pair<QString, std::string>> refused = {
        {"0", "tINVALID_NUMBER"}, {"-3", "tINVALID_NUMBER"}, {"abc", "tINVALID_NUMBER"},
        {"12a", "tINVALID_NUMBER"}, {"", "tREQUIRED"},        {"   ", "tREQUIRED"}};
    for (const auto& [text, message] : refused) {
      field->setText(text);
      ok->click();
      shelltest::settle(time);
      EXPECT_EQ(error->text(), qtr(message)) << text.toStdString();
      EXPECT_FALSE(error->isHidden()) << text.toStdString();
      EXPECT_EQ(host.topModal(), field->parentWidget()) << text.toStdString();
    }
    EXPECT_TRUE(ids.empty());
    field->setText("12");
    ok->click();
    shelltest::settle(time);
    EXPECT_TRUE(finished);
    EXPECT_EQ(ids, std::vector<std::int64_t>{12});
    EXPECT_TRUE(closedBeforeTheId);
  }
}

TEST(GoToIdDialogs, CancelClosesWithoutAnId) {
  FakeScheduler time;
  auto* content = new QWidget;
  ui::OverlayHost host(content, time);
  host.show();
  bool called = false;
  bool finished = false;
  spawnFn([&]() -> Task<void> {
    co_await showGoToGardenIdDialog(content, [&](std::int64_t) { called = true; });
    finished = true;
  });
  shelltest::settle(time);
  host.findChild<QLineEdit*>("goto.garden.id")->setText("12");
  host.findChild<QPushButton*>("goto.garden.cancel")->click();
  shelltest::settle(time);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(called);
  EXPECT_EQ(host.topModal(), nullptr);
}

}  // namespace
}  // namespace grv
