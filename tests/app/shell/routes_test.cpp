#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

#include "app/1_presentation/routes/adaptive_page_transition.h"
#include "app/1_presentation/routes/guards/auth_guard.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"

namespace grv {
namespace {

struct SessionSwitch {
  bool present = false;
};

// A fresh app router with a session switch of its own.
struct RouterFixture {
  std::shared_ptr<SessionSwitch> session = std::make_shared<SessionSwitch>();
  AppRouter router{[s = session] { return s->present; }};
  RouterFixture() { router.setAnimationsEnabled(false); }
  QString argsOfTop() const { return router.currentPage()->property("routeArgs").toString(); }
};

TEST(RouteTable, HasEveryRouteOnceWithOneInitialEntryAndOneOwnGuard) {
  auto entries = AppRouter::routes(std::make_shared<AuthGuard>());
  // SignUpRoute exists only in debug builds with the test account configured.
  EXPECT_EQ(entries.size(), 107u);
  std::set<std::string> names;
  int withPath = 0, initial = 0, ownGuards = 0;
  for (const auto& e : entries) {
    names.insert(e.name);
    withPath += e.path.has_value();
    initial += e.initial;
    ownGuards += !e.guards.empty();
  }
  EXPECT_EQ(names.size(), 107u);
  EXPECT_EQ(withPath, 81);
  EXPECT_EQ(initial, 1);
  EXPECT_EQ(ownGuards, 1);
  RouterFixture f;
  EXPECT_TRUE(f.router.collection());
}

TEST(AuthGuard, TheOpenRoutesPassAndEveryOtherRouteGoesToSignIn) {
  const std::set<std::string> open{"SplashRoute",          "SignInRoute",        "AuthCallbackRoute",
                                   "OnboardingProfilingRoute", "ResetPasswordRoute", "ResetPasswordFallbackRoute",
                                   "GardenPlantDetailRoute", "DemoShowcaseRoute", "PublicGardenRoute",
                                   "PlantDeepLinkRoute",   "DetailsRoute",       "MapDraftImportRoute",
                                   "GardenShareClaimRoute", "RegisterRoute",    "OnboardingVerificationRoute",
                                   "SignInShowcaseRoute",  "LegalMarkdownScreen"};
  EXPECT_EQ(AuthGuard::openRoutes(), open);
  for (const auto& entry : AppRouter::routes(nullptr)) {
    SCOPED_TRACE(entry.name);
    RouterFixture f;
    ASSERT_TRUE(f.router.replaceAllByPath("/").value());
    AuthGuard guard([] { return false; });
    PageRouteInfo route;
    route.name = entry.name;
    const bool passed = guard.onNavigation({NavigationRequest::Kind::push, route}, f.router);
    EXPECT_EQ(passed, open.contains(entry.name));
    EXPECT_EQ(f.router.current()->name, passed ? "SplashRoute" : "SignInRoute");
    AuthGuard guest([] { return true; });
    EXPECT_TRUE(guest.onNavigation({NavigationRequest::Kind::push, route}, f.router));
  }
}

TEST(AppRouter, StartsOnTheSplashPageAtTheResetPasswordPath) {
  RouterFixture f;
  ASSERT_TRUE(f.router.replaceAllByPath("/").value());
  EXPECT_EQ(f.router.current()->name, "SplashRoute");
  EXPECT_EQ(f.router.currentPath(), "/reset-password");
  EXPECT_EQ(f.router.currentPage()->objectName(), "splash.page");  // the start page, not a placeholder
}

TEST(AppRouter, WithoutSessionAGuardedPushReplacesTheTopPageWithSignIn) {
  RouterFixture f;
  ASSERT_TRUE(f.router.replaceAllByPath("/").value());
  ASSERT_TRUE(f.router.push(PlantDeepLinkRoute("malus-domestica")).value());
  EXPECT_FALSE(f.router.push(GardenDetailRoute(7)).value());
  EXPECT_EQ(f.router.stackNames(), (std::vector<std::string>{"SplashRoute", "SignInRoute"}));

  EXPECT_FALSE(f.router.push(PlantVarietyDeepLinkRoute("malus-domestica", "boskoop")).value());
  EXPECT_EQ(f.router.current()->name, "SignInRoute");
}

TEST(AppRouter, VisionWizardWithoutSessionLeadsToSignInOnce) {
  struct Count : NavigatorObserver {
    int signIns = 0;
    void didReplace(const PageRouteInfo& r, const PageRouteInfo*) override { signIns += r.name == "SignInRoute"; }
  } count;
  RouterFixture f;
  f.router.addObserver(&count);
  ASSERT_TRUE(f.router.replaceAllByPath("/").value());
  EXPECT_FALSE(f.router.push(VisionWizardRoute(3, "user-1")).value());
  EXPECT_EQ(count.signIns, 1);
  f.router.removeObserver(&count);
}

TEST(AppRouter, AGuestSessionOpensEveryRoute) {
  RouterFixture f;
  f.session->present = true;
  ASSERT_TRUE(f.router.replaceAllByPath("/").value());
  ASSERT_TRUE(f.router.push(ProfileRoute()).value());
  ASSERT_TRUE(f.router.push(VisionWizardRoute(3, "user-1")).value());
  EXPECT_EQ(f.router.stackNames(), (std::vector<std::string>{"SplashRoute", "ProfileRoute", "VisionWizardRoute"}));
}

TEST(RouteObjects, OpeningByPathBindsTheSameArgumentsAsTheRouteObject) {
  RouterFixture f;
  f.session->present = true;
  struct Case {
    const char* path;
    const char* route;
    const char* args;
  };
  const Case cases[] = {
      {"/garden/12", "GardenDetailRoute", "GardenDetailRouteArgs{key: null, gardenId: 12, isOwningGarden: true}"},
      {"/kids/babus_tal/c1", "KidsChapterRoute", "KidsChapterRouteArgs{key: null, worldKey: babus_tal, chapterKey: c1}"},
      {"/market-entry/42", "MarketEntryDetailRoute", "MarketEntryDetailRouteArgs{key: null, entryId: null, entry: null}"},
      {"/garden/12/bed/3", "BedPlannerRoute",
       "BedPlannerRouteArgs{key: null, gardenId: 12, layerId: 3, seedLayer: null}"},
      {"/plants/malus-domestica?comments=TRUE", "PlantDeepLinkRoute",
       "PlantDeepLinkRouteArgs{key: null, latinSlug: malus-domestica, varietySlug: null, scrollToComments: true}"},
      {"/plants/malus-domestica?comments=yes", "PlantDeepLinkRoute",
       "PlantDeepLinkRouteArgs{key: null, latinSlug: malus-domestica, varietySlug: null, scrollToComments: false}"},
      {"/plants/malus-domestica?comments=1", "PlantDeepLinkRoute",
       "PlantDeepLinkRouteArgs{key: null, latinSlug: malus-domestica, varietySlug: null, scrollToComments: false}"},
      {"/plants/malus-domestica/boskoop", "PlantVarietyDeepLinkRoute",
       "PlantVarietyDeepLinkRouteArgs{key: null, latinSlug: malus-domestica, varietySlug: boskoop, scrollToComments: false}"},
      {"/kurs-land?szene=true", "CourseGreetLandRoute", "CourseGreetLandRouteArgs{key: null, withScene: true}"},
      {"/demo?view=map&lang=de", "DemoShowcaseRoute", "DemoShowcaseRouteArgs{key: null, view: map, lang: de}"},
      {"/game/relate-play", "GameRelatePlayRoute", "GameRelatePlayRouteArgs{key: null, gameMode: null}"},
      {"/gamescore/duel", "GameLeaderboardRoute", "GameLeaderboardRouteArgs{key: null, gameType: duel}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(f.router.navigateByPath(c.path).value());
    EXPECT_EQ(f.router.current()->name, c.route);
    EXPECT_EQ(f.argsOfTop().toStdString(), c.args);
  }
}

TEST(RouteObjects, PathsWithBadOrMissingValuesFailWithoutChangingTheStack) {
  RouterFixture f;
  f.session->present = true;
  ASSERT_TRUE(f.router.replaceAllByPath("/").value());
  struct Case {
    const char* path;
    RouteError::Kind kind;
    const char* mentions;
  };
  const Case cases[] = {
      {"/gp/abc", RouteError::Kind::missingParameter, "gardenPlantId"},
      {"/garden/12x", RouteError::Kind::missingParameter, "gardenId"},
      {"/details", RouteError::Kind::missingParameter, "DetailsRouteArgs"},
      {"/vision-wizard", RouteError::Kind::missingParameter, "VisionWizardRouteArgs"},
      {"/garden/%zz", RouteError::Kind::badLocation, "%zz"},
      {"/no/such/page", RouteError::Kind::noRoute, "/no/such/page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = f.router.navigateByPath(c.path);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, c.kind);
    EXPECT_NE(r.error().message.find(c.mentions), std::string::npos) << r.error().message;
  }
  EXPECT_EQ(f.router.stackNames(), std::vector<std::string>{"SplashRoute"});
}

TEST(RouteObjects, CarryTheirArgumentsAndRawParameters) {
  GardenDetailRoute garden(7);
  EXPECT_EQ(garden.name, "GardenDetailRoute");
  EXPECT_EQ(garden.rawPathParams, (RouteParams{{"gardenId", "7"}}));
  EXPECT_TRUE(garden.rawQueryParams.empty());
  ASSERT_NE(garden.argsAs<GardenDetailRouteArgs>(), nullptr);
  EXPECT_EQ(garden.args->toString(), "GardenDetailRouteArgs{key: null, gardenId: 7, isOwningGarden: true}");

  KidsChapterRoute chapter("moor", "c4");
  EXPECT_EQ(chapter.rawPathParams, (RouteParams{{"chapterKey", "c4"}, {"worldKey", "moor"}}));
  auto fallback = KidsChapterRoute::argsFrom(RouteData{});
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->worldKey, "babus_tal");
  EXPECT_EQ(fallback->chapterKey, "c1");

  // Arguments of another record type are refused with both names.
  RouteData wrong;
  wrong.route = GardenDetailRoute(7);
  auto refused = BedPlannerRoute::argsFrom(wrong);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, RouteError::Kind::wrongArguments);
  EXPECT_NE(refused.error().message.find("GardenDetailRouteArgs"), std::string::npos);

  RouterFixture f;
  f.session->present = true;
  ASSERT_TRUE(f.router.push(garden).value());
  EXPECT_EQ(f.router.currentPath(), "/garden/7");
}

TEST(RouteObjects, EqualGalleryArgumentsHashAlike) {
  auto urlsA = std::vector<std::string>{"a.jpg", "b.jpg"};
  auto urlsB = std::vector<std::string>{"a.jpg", "b.jpg"};
  GalleryRoute a(urlsA, 1);
  GalleryRoute b(urlsB, 1);
  GalleryRoute c(urlsB, 0);
  EXPECT_TRUE(a.args->equals(*b.args));
  EXPECT_EQ(a.args->hash(), b.args->hash());
  EXPECT_FALSE(a.args->equals(*c.args));
  EXPECT_EQ(a, b);
}

TEST(RouteObjects, TokensNeverAppearInLogForms) {
  const std::string shareToken = "share-TOKEN-4242";
  const std::string recoveryToken = "recovery-TOKEN-9191";
  GardenShareClaimRoute share(shareToken);
  ResetPasswordRoute reset(recoveryToken);
  for (const std::string& text : {share.toString(), share.args->toString(), reset.toString(), reset.args->toString()}) {
    EXPECT_EQ(text.find(shareToken), std::string::npos) << text;
    EXPECT_EQ(text.find(recoveryToken), std::string::npos) << text;
    EXPECT_NE(text.find("<redacted>"), std::string::npos) << text;
  }
  // The page still gets the real token.
  EXPECT_EQ(share.argsAs<GardenShareClaimRouteArgs>()->token.value, shareToken);

  RouterFixture f;
  ASSERT_TRUE(f.router.push(share).value());
  EXPECT_EQ(f.router.currentPath(), "/g/" + shareToken);
  EXPECT_EQ(f.router.currentPathForLog(), "/g/<redacted>");
  ASSERT_TRUE(f.router.navigateByPath("/g/" + shareToken + "?lang=de").value());
  EXPECT_EQ(f.router.current()->toString().find(shareToken), std::string::npos);
  EXPECT_EQ(f.router.currentPathForLog().find(shareToken), std::string::npos);
  EXPECT_EQ(f.argsOfTop().toStdString().find(shareToken), std::string::npos);
  ASSERT_TRUE(f.router.push(reset).value());
  EXPECT_EQ(f.router.currentPathForLog().find(recoveryToken), std::string::npos);
  EXPECT_EQ(f.argsOfTop().toStdString().find(recoveryToken), std::string::npos);
}

TEST(PageTransitions, WideWindowsHaveNoneNarrowOnesThePlatformKind) {
  EXPECT_EQ(adaptivePageTransition(600), TransitionKind::none);
  EXPECT_EQ(adaptivePageTransition(1920), TransitionKind::none);
  EXPECT_EQ(adaptivePageTransition(599, true, TargetPlatform::macOS), TransitionKind::cupertino);
  EXPECT_EQ(adaptivePageTransition(599, true, TargetPlatform::iOS), TransitionKind::cupertino);
  EXPECT_EQ(adaptivePageTransition(599, true, TargetPlatform::android), TransitionKind::predictiveBack);
  EXPECT_EQ(adaptivePageTransition(599, true, TargetPlatform::linuxDesktop), TransitionKind::zoom);
  EXPECT_EQ(adaptivePageTransition(NAN, true, TargetPlatform::windows), TransitionKind::zoom);
  EXPECT_EQ(adaptivePageTransition(300, false), TransitionKind::fade);
  auto type = appRouteType();
  EXPECT_EQ(type.forward, std::chrono::milliseconds(300));
  EXPECT_EQ(type.reverse, std::chrono::milliseconds(300));

  RouterFixture f;
  f.router.host()->resize(599, 800);
  ASSERT_TRUE(f.router.replaceAllByPath("/").value());
  EXPECT_EQ(f.router.lastTransition().second, std::chrono::milliseconds(300));
  f.router.host()->resize(600, 800);
  ASSERT_TRUE(f.router.push(SignInRoute()).value());
  EXPECT_EQ(f.router.lastTransition().first, TransitionKind::none);
}

}  // namespace
}  // namespace grv
