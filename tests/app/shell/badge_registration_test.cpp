// The badge holder in the app's wiring: one instance made with the locator, the view tree's
// holder 17, refreshed at each build of the app.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/2_application/badge/badge_cubit.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/2_application/core/app_scope.h"
#include "shell_services_support.h"

using namespace grv;

namespace {

struct BadgeApp : shelltest::RegisteredApp {
  BadgeApp() : RegisteredApp([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); }) {}

  std::string account(const std::string& name) {
    return shelltest::drive(time, backend->auth().signUp(name + "@example.org", "secret-pass-1")).user->id;
  }
  void message(const std::string& from, const std::string& to) {
    CallContext service;
    service.service = true;
    QuerySpec q;
    q.table = "messages";
    q.action = QuerySpec::Action::insert;
    q.values = {{"sender_id", from}, {"receiver_id", to}, {"conversation_id", "c-" + from + "-" + to}, {"content", "hello"}};
    backend->query(service, q);
  }
};

// Runs in a child process of its own: the signed-in user's view tree starts the garden sync on the
// real loop, which must not outlive this test's backend in the test process.
[[noreturn]] void badgeWiringInChild() {
  BadgeApp f;
  std::string line;
  const auto badges = f.locator.get<BadgeCubit>();
  line += !f.locator.isLazySingletonCreated<BadgeCubit>() && f.locator.get<BadgeCubit>() == badges
              ? "one ready instance; "
              : "not one ready instance; ";
  const std::string oak = f.account("oak");
  const std::string fern = f.account("fern");  // signed in
  f.message(oak, fern);
  f.message(oak, fern);

  AppScope scope(f.locator, f.time);
  line += scope.badgeCubit() == badges ? "holder 17; " : "other holder; ";
  shelltest::settle(f.time);
  line += "first build: " + std::to_string(badges->state().messages) + "; ";

  f.message(oak, fern);
  scope.resolve();  // a language change builds the app again
  shelltest::settle(f.time);
  line += "next build: " + std::to_string(badges->state().messages) + "; ";
  scope.close();
  line += badges->isClosed() ? "closed with the tree" : "outlives the tree";
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(BadgeRegistrationDeathTest, OneHolderMadeWithTheLocatorIsRefreshedAtEachBuildOfTheApp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(badgeWiringInChild(), ::testing::ExitedWithCode(0),
              "one ready instance; holder 17; first build: 2; next build: 3; outlives the tree");
}

}  // namespace
