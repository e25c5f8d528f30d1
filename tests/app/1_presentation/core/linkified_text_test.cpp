// Linkified text: which pieces of user text become links, what each link opens, and that the
// app's own page links open their page in the app while every other link goes to the desktop.
#include <gtest/gtest.h>

#include <QLabel>
#include <QUrl>

#include "app/1_presentation/core/widgets/linkified_text.h"
#include "app/1_presentation/core/widgets/open_url_safe.h"
#include "app/1_presentation/routes/guards/auth_guard.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/routes/router_provider.h"

namespace grv {
namespace {

// The desktop's opener replaced for one test: records what it was asked to open.
struct RecordingUrlOpener {
  std::vector<QString> opened;
  bool answer = true;
  RecordingUrlOpener() {
    setUrlOpenerForTesting([this](const QUrl& url) {
      opened.push_back(url.toString());
      return answer;
    });
  }
  ~RecordingUrlOpener() { setUrlOpenerForTesting({}); }
};

struct LinkifyCase {
  const char* name;
  const char* text;
  bool phones;
  // The link pieces (text as it stands, and the address), in order.
  std::vector<std::pair<QString, std::optional<QString>>> links;
};

TEST(LinkifiedText, FindsTheLinksOfUserTextAndTheAddressEachOpens) {
  const std::vector<LinkifyCase> cases = {
      {"www address ending a sentence", "See www.example.org.", false,
       {{"www.example.org.", "https://www.example.org"}}},
      {"e-mail before a comma", "Write to anna@example.org, please", false,
       {{"anna@example.org", "mailto:anna@example.org"}}},
      {"international number, phones on", "Call +49 (0)761 123-4567 now", true,
       {{"+49 (0)761 123-4567", "tel:+4907611234567"}}},
      {"international number, phones off", "Call +49 (0)761 123-4567 now", false, {}},
      {"16 digits are no number", "Card 1234567890123456", true, {}},
      {"a dotted date is a phone-like run", "On 24.12.2026 we meet", true, {{"24.12.2026", "tel:24122026"}}},
      {"a dotted date without phones", "On 24.12.2026 we meet", false, {}},
      {"a short decimal is a bare domain", "pH 6.5 is fine", false, {{"6.5", "https://6.5"}}},
      {"bare domain with path and query", "go to shop.example.com/seeds?id=4 today", false,
       {{"shop.example.com/seeds?id=4", "https://shop.example.com/seeds?id=4"}}},
      {"@ inside a path stays a web link", "example.com/users/@anna", false,
       {{"example.com/users/@anna", "https://example.com/users/@anna"}}},
      {"an abbreviation is a bare domain without its last dot", "Beans, e.g. runner beans", false,
       {{"e.g", "https://e.g"}}},
      {"http address in any case", "HTTPS://Example.org/a) b", false,
       {{"HTTPS://Example.org/a)", "HTTPS://Example.org/a"}}},
      {"no match at all", "Just mulch the beds", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pieces = linkifyPieces(QString::fromUtf8(c.text), c.phones);
    std::vector<std::pair<QString, std::optional<QString>>> links;
    QString joined;
    for (const auto& piece : pieces) {
      joined += piece.text;
      if (piece.kind != LinkKind::plain) links.emplace_back(piece.text, piece.address);
    }
    EXPECT_EQ(joined, QString::fromUtf8(c.text)) << "every character stays, in order";
    EXPECT_EQ(links, c.links);
  }
  const auto plain = linkifyPieces("Just mulch the beds", false);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].kind, LinkKind::plain);
}

TEST(LinkifiedText, TheAppsOwnLinksOpenTheirPageInTheAppAndOthersGoToTheDesktop) {
  AppRouter router{[] { return true; }};
  router.setAnimationsEnabled(false);
  (void)router.replaceAll(HomeRoute());
  RecordingUrlOpener desktop;
  LinkifiedTextOptions options;
  options.detectPhones = true;
  options.router = &router;
  LinkifiedText view(
      "Our garden: https://grovanthel.example.org/publicgarden/5 - shop www.seeds.example.com, "
      "mail anna@example.org or call +49 761 1234567.",
      options);
  std::vector<std::size_t> links;
  for (std::size_t i = 0; i < view.pieces().size(); ++i)
    if (view.pieces()[i].kind != LinkKind::plain) links.push_back(i);
  ASSERT_EQ(links.size(), 4u);
  EXPECT_TRUE(view.label()->text().contains("<a href=\"1\""));

  view.openPiece(links[0]);
  EXPECT_EQ(router.current()->toString(), PublicGardenRoute(5).toString()) << "opened in the app";
  EXPECT_TRUE(desktop.opened.empty());

  view.openPiece(links[1]);
  view.openPiece(links[2]);
  view.openPiece(links[3]);
  EXPECT_EQ(desktop.opened, (std::vector<QString>{"https://www.seeds.example.com", "mailto:anna@example.org",
                                                   "tel:+497611234567"}));
  EXPECT_EQ(router.depth(), 2u) << "nothing else entered the app";

  // The desktop refusing a link is only noted; a plain piece opens nothing.
  desktop.answer = false;
  view.openPiece(links[1]);
  view.openPiece(0);
  EXPECT_EQ(desktop.opened.size(), 4u);
}

TEST(LinkifiedText, WithoutARouterOfItsOwnTheAppsLinksOpenOnTheAppRouter) {
  setAppSessionProbe([] { return true; });
  AppRouter& router = appRouter();
  router.setAnimationsEnabled(false);
  (void)router.replaceAll(HomeRoute());
  RecordingUrlOpener desktop;
  LinkifiedText view("https://grovanthel.example.org/publicgarden/8");
  ASSERT_EQ(view.pieces().size(), 1u);
  view.openPiece(0);
  EXPECT_EQ(router.current()->toString(), PublicGardenRoute(8).toString());
  EXPECT_TRUE(desktop.opened.empty());
  (void)router.replaceAll(HomeRoute());
  setAppSessionProbe({});
}

}  // namespace
}  // namespace grv
