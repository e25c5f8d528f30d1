#include <QLabel>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/router/path_pattern.h"
#include "platform/router/router.h"

namespace grv {
namespace {

TEST(Location, ParsesPathsAndQueriesAndRefusesMalformedText) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::string> segments;
    RouteParams query;
  };
  const Case cases[] = {
      {"/", true, {}, {}},
      {"/garden/12", true, {"garden", "12"}, {}},
      {"/garden/12/", true, {"garden", "12"}, {}},
      {"/plants/a%2Fb?comments=TRUE#top", true, {"plants", "a/b"}, {{"comments", "TRUE"}}},
      {"/demo?view=two+words&lang=de&&flag", true, {"demo"}, {{"flag", ""}, {"lang", "de"}, {"view", "two words"}}},
      {"/x?a=1&a=2", true, {"x"}, {{"a", "2"}}},
      {"garden/12", false, {}, {}},
      {"", false, {}, {}},
      {"/garden//12", false, {}, {}},
      {"/garden/%zz", false, {}, {}},
      {"/garden/%4", false, {}, {}},
      {"/search?q=%G1", false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parseLocation(c.text);
    ASSERT_EQ(parsed.has_value(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(parsed.error().kind, RouteError::Kind::badLocation);
      continue;
    }
    EXPECT_EQ(parsed->segments, c.segments);
    EXPECT_EQ(parsed->query, c.query);
  }
}

TEST(PathPattern, MatchesBindsAndBuildsWithEncoding) {
  auto pattern = PathPattern::parse("/garden/:gardenId/bed/:layerId");
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->parameterNames(), (std::vector<std::string>{"gardenId", "layerId"}));

  auto bound = pattern->match(*parseLocation("/garden/12/bed/3"));
  ASSERT_TRUE(bound);
  EXPECT_EQ(*bound, (RouteParams{{"gardenId", "12"}, {"layerId", "3"}}));
  EXPECT_FALSE(pattern->match(*parseLocation("/garden/12/bed")));
  EXPECT_FALSE(pattern->match(*parseLocation("/garden/12/beds/3")));

  auto built = pattern->build({{"gardenId", "a b/c"}, {"layerId", "3"}});
  ASSERT_TRUE(built);
  EXPECT_EQ(*built, "/garden/a%20b%2Fc/bed/3");
  EXPECT_EQ(pattern->match(*parseLocation(*built))->at("gardenId"), "a b/c");

  auto missing = pattern->build({{"gardenId", "1"}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, RouteError::Kind::missingParameter);
  EXPECT_FALSE(PathPattern::parse("garden"));
  EXPECT_FALSE(PathPattern::parse("/garden/:"));
}

TEST(PathPattern, KebabCaseOfRouteNames) {
  EXPECT_EQ(kebabCase("GardenYearCalendarRoute"), "garden-year-calendar-route");
  EXPECT_EQ(kebabCase("Home"), "home");
}

// A tiny table: pages are labels naming their route.
PageBuilder labelPage(std::string text) {
  return [text](const RouteData& data) -> Result<QWidget*, RouteError> {
    auto* label = new QLabel(QString::fromStdString(text + " " + data.location));
    return label;
  };
}

struct CountingGuard : RouteGuard {
  bool answer = true;
  int asked = 0;
  bool onNavigation(const NavigationRequest&, Router&) override {
    ++asked;
    return answer;
  }
};

struct Recorder : NavigatorObserver {
  std::vector<std::string> events;
  void didPush(const PageRouteInfo& r, const PageRouteInfo*) override { events.push_back("push " + r.name); }
  void didPop(const PageRouteInfo& r, const PageRouteInfo*) override { events.push_back("pop " + r.name); }
  void didReplace(const PageRouteInfo& r, const PageRouteInfo* old) override {
    events.push_back("replace " + (old ? old->name : std::string("-")) + " by " + r.name);
  }
  void didRemove(const PageRouteInfo& r) override { events.push_back("remove " + r.name); }
};

PageRouteInfo named(std::string name, RouteParams path = {}) {
  PageRouteInfo r;
  r.name = std::move(name);
  r.rawPathParams = std::move(path);
  return r;
}

std::vector<RouteEntry> table(std::shared_ptr<RouteGuard> ownGuard = nullptr) {
  std::vector<RouteEntry> t;
  t.push_back({"StartRoute", labelPage("start"), "/start", true, {}, {}});
  t.push_back({"ItemRoute", labelPage("item"), "/item/:id", false, {}, {}});
  t.push_back({"GuardedRoute", labelPage("guarded"), "/guarded", false, {}, {}});
  if (ownGuard) t.back().guards.push_back(ownGuard);
  t.push_back({"PathlessRoute", labelPage("pathless"), std::nullopt, false, {}, {}});
  t.push_back({"BrokenRoute", [](const RouteData&) -> Result<QWidget*, RouteError> {
                 return fail(RouteError{RouteError::Kind::missingParameter, "needs its arguments"});
               }, "/broken", false, {}, {}});
  return t;
}

TEST(Router, RootRedirectsToTheInitialRouteAndPathlessRoutesGetKebabPaths) {
  Router router(table());
  ASSERT_TRUE(router.replaceAllByPath("/").value());
  EXPECT_EQ(router.currentPath(), "/start");
  ASSERT_TRUE(router.navigateByPath("/pathless-route").value());
  EXPECT_EQ(router.stackNames(), (std::vector<std::string>{"StartRoute", "PathlessRoute"}));
  // Navigating to the location already on top adds nothing.
  ASSERT_TRUE(router.navigateByPath("/pathless-route").value());
  EXPECT_EQ(router.depth(), 2u);
}

TEST(Router, TableErrorsAreReportedWhenTheCollectionIsBuilt) {
  auto dup = table();
  dup.push_back({"ItemRoute", labelPage("again"), "/again", false, {}, {}});
  Router duplicate(dup);
  auto r = duplicate.push(named("StartRoute"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, RouteError::Kind::invalidTable);

  auto two = table();
  two[1].initial = true;
  Router twoInitial(two);
  EXPECT_FALSE(twoInitial.collection());
}

TEST(Router, PushPopReplaceAndObservers) {
  Router router(table());
  Recorder recorder;
  router.addObserver(&recorder);
  ASSERT_TRUE(router.push(named("StartRoute")).value());
  std::optional<Json> popped;
  bool called = false;
  ASSERT_TRUE(router.push(named("ItemRoute", {{"id", "7"}}), [&](const std::optional<Json>& v) {
                      called = true;
                      popped = v;
                    }).value());
  EXPECT_EQ(router.currentPath(), "/item/7");
  ASSERT_TRUE(router.pop(Json(42)));
  EXPECT_TRUE(called);
  EXPECT_EQ(popped, Json(42));
  EXPECT_FALSE(router.pop());  // the last page stays
  ASSERT_TRUE(router.replace(named("PathlessRoute")).value());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"push StartRoute", "push ItemRoute", "pop ItemRoute",
                                                        "replace StartRoute by PathlessRoute"}));
  EXPECT_EQ(router.depth(), 1u);
}

TEST(Router, FailedNavigationsLeaveTheStackAndReachTheErrorSink) {
  Router router(table());
  std::vector<RouteError> errors;
  router.setErrorSink([&](const RouteError& e) { errors.push_back(e); });
  ASSERT_TRUE(router.push(named("StartRoute")).value());

  auto unknown = router.navigateByPath("/nowhere");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, RouteError::Kind::noRoute);
  EXPECT_NE(unknown.error().message.find("/nowhere"), std::string::npos);
  EXPECT_FALSE(router.navigateByPath("/item/%zz"));
  EXPECT_FALSE(router.push(named("NoSuchRoute")));
  auto broken = router.navigateByPath("/broken");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind, RouteError::Kind::missingParameter);

  EXPECT_EQ(errors.size(), 4u);
  EXPECT_EQ(router.stackNames(), std::vector<std::string>{"StartRoute"});
}

TEST(Router, GlobalGuardsRunFirstAndTheFirstStopEndsTheNavigation) {
  auto global = std::make_shared<CountingGuard>();
  auto own = std::make_shared<CountingGuard>();
  Router router(table(own), {global});
  ASSERT_TRUE(router.push(named("StartRoute")).value());
  EXPECT_EQ(global->asked, 1);

  ASSERT_TRUE(router.push(named("GuardedRoute")).value());
  EXPECT_EQ(own->asked, 1);

  global->answer = false;
  EXPECT_FALSE(router.push(named("GuardedRoute")).value());
  EXPECT_EQ(own->asked, 1);  // not asked after the global guard stopped
  EXPECT_EQ(router.depth(), 2u);
}

struct TestArgs {
  static constexpr const char* kName = "TestArgs";
  static constexpr std::array<const char*, 4> kFields{"key", "ids", "token", "flag"};
  std::optional<std::string> key;
  std::vector<std::string> ids;
  Secret token;
  bool flag = false;
  auto fields() const { return std::tie(key, ids, token, flag); }
};

TEST(Router, ErrorTextsShowSecretParametersRedacted) {
  // A share page whose token is secret; its builder fails with a text naming what it was given.
  auto table = std::vector<RouteEntry>{
      {"StartRoute", labelPage("start"), "/start", true, {}, {}},
      {"ClaimRoute",
       [](const RouteData& data) -> Result<QWidget*, RouteError> {
         std::string given = data.pathParams.count("token") ? data.pathParams.at("token") : "";
         if (const auto* args = data.route.argsAs<TestArgs>()) given += " and " + args->token.value;
         throw std::runtime_error("cannot claim with " + given);
       },
       "/claim/:token", false, {}, {"token"}},
  };
  Router router(table);
  std::vector<RouteError> reported;
  router.setErrorSink([&](const RouteError& e) { reported.push_back(e); });
  ASSERT_TRUE(router.replaceAllByPath("/").value());

  PageRouteInfo object = named("ClaimRoute", {{"token", "tok-object-1"}});
  object.args = std::make_shared<const TypedRouteArgs<TestArgs>>(TestArgs{{}, {}, Secret{"tok-args-2"}, false});
  struct Case {
    std::string what;
    std::function<Result<bool, RouteError>()> navigate;
    std::vector<std::string> secrets;
    RouteError::Kind kind;
  };
  const Case cases[] = {
      {"page failure by path", [&] { return router.navigateByPath("/claim/tok-path-3"); }, {"tok-path-3"},
       RouteError::Kind::pageFailed},
      {"page failure of an object", [&] { return router.push(object); }, {"tok-object-1", "tok-args-2"},
       RouteError::Kind::pageFailed},
      {"no route", [&] { return router.navigateByPath("/claim/tok-path-4/extra"); }, {"tok-path-4"},
       RouteError::Kind::noRoute},
      {"malformed escape", [&] { return router.navigateByPath("/claim/tok%zz-5"); }, {"tok%zz-5"},
       RouteError::Kind::badLocation},
      {"secret query key", [&] { return router.navigateByPath("/nowhere?token=tok+path%2F6"); },
       {"tok+path%2F6", "tok path/6", "tok%20path%2F6", "path"}, RouteError::Kind::noRoute},
      {"resolved only", [&]() -> Result<bool, RouteError> {
         auto route = router.resolvePath("/claim/tok-7/more");
         if (!route) return fail(route.error());
         return true;
       }, {"tok-7"}, RouteError::Kind::noRoute},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = reported.size();
    auto r = c.navigate();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, c.kind);
    EXPECT_NE(r.error().message.find(kRedacted), std::string::npos) << r.error().message;
    std::vector<std::string> texts{r.error().message};
    for (std::size_t i = before; i < reported.size(); ++i) texts.push_back(reported[i].message);
    for (const auto& text : texts) {
      for (const auto& secret : c.secrets) EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
  }
  EXPECT_EQ(reported.size(), 5u);  // resolving alone reports nothing
  // The redacted texts still say what went wrong and where.
  EXPECT_EQ(reported[2].message, "router cannot navigate to /claim/<redacted>/extra");
  EXPECT_EQ(router.stackNames(), std::vector<std::string>{"StartRoute"});
}

TEST(RouteArgs, TextFormEqualityAndHashFieldByField) {
  TypedRouteArgs<TestArgs> a(TestArgs{std::nullopt, {"x", "y"}, Secret{"s3cret"}, true});
  TypedRouteArgs<TestArgs> b(TestArgs{std::nullopt, std::vector<std::string>{"x", "y"}, Secret{"s3cret"}, true});
  TypedRouteArgs<TestArgs> c(TestArgs{std::nullopt, {"x"}, Secret{"s3cret"}, true});
  EXPECT_EQ(a.toString(), "TestArgs{key: null, ids: [x, y], token: <redacted>, flag: true}");
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(a.equals(c));
}

}  // namespace
}  // namespace grv
