// The badge holder in the app's wiring: one instance made with the locator, the view tree's
// holder 17, refreshed at each build of the app.
#include <gtest/gtest.h>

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

TEST(BadgeRegistration, OneHolderMadeWithTheLocatorIsRefreshedAtEachBuildOfTheApp) {
  BadgeApp f;
  const auto badges = f.locator.get<BadgeCubit>();
  EXPECT_FALSE(f.locator.isLazySingletonCreated<BadgeCubit>());  // a ready instance, not a lazy one
  EXPECT_EQ(f.locator.get<BadgeCubit>(), badges);
  const std::string oak = f.account("oak");
  const std::string fern = f.account("fern");  // signed in
  f.message(oak, fern);
  f.message(oak, fern);

  AppScope scope(f.locator, f.time);
  EXPECT_EQ(scope.badgeCubit(), badges);
  shelltest::settle(f.time);
  EXPECT_EQ(badges->state().messages, 2);

  f.message(oak, fern);
  scope.resolve();  // a language change builds the app again
  shelltest::settle(f.time);
  EXPECT_EQ(badges->state().messages, 3);
  scope.close();
  EXPECT_FALSE(badges->isClosed()) << "the process's holder outlives the view tree";
  shelltest::settle(f.time);
}

}  // namespace
