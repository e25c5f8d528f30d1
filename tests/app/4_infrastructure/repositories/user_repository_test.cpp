// The account rows: the own row kept for offline use, partial updates, the public columns of the
// players list, blocks, and applying a referral code.
#include "app/4_infrastructure/repositories/user_repository_supabase_impl.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/4_infrastructure/backend/account_tables.h"
#include "app/4_infrastructure/repositories/blocked_users_helper.h"
#include "app/4_infrastructure/repositories/referral_repository_supabase_impl.h"
#include "app/services/pending_referral_service.h"
#include "platform/prefs/preferences.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::answer;
using accounttest::finish;

struct UserRepoFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("grv-userrepo-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::shared_ptr<Preferences> preferences;
  std::shared_ptr<UserRepositorySupabaseImpl> repo;

  void SetUp() override {
    declareAccountTables(*backend);
    std::filesystem::create_directories(folder);
    preferences = std::make_shared<Preferences>((folder / "preferences.json").string());
    repo = std::make_shared<UserRepositorySupabaseImpl>(backend, preferences);
  }
  void TearDown() override {
    (void)preferences->flush();
    preferences.reset();
    std::filesystem::remove_all(folder);
  }
  std::string account(const std::string& email, const std::string& nickname) {
    const std::string id = finish(time, backend->auth().signUp(email, "secret-pass-1")).user->id;
    Json values = {{"nickname", nickname}, {"bio", "private bio of " + nickname}, {"first_name", "First " + nickname}};
    (void)finish(time, backend->from("users").update(values).eq("id", id).execute());
    finish(time, backend->auth().signOut());
    return id;
  }
  void signIn(const std::string& email) { (void)finish(time, backend->auth().signInWithPassword(email, "secret-pass-1")); }
  std::optional<CustomUser> info(const std::string& id) {
    return answer<std::optional<CustomUser>>(time, [&](auto done) { repo->getUserInformation(id, std::move(done)); });
  }
};

TEST_F(UserRepoFixture, TheOwnRowIsKeptForOfflineUseWithTheSessionsAddress) {
  const std::string other = account("moss@example.org", "Moss");
  const std::string me = account("fern@example.org", "Fern");
  signIn("fern@example.org");
  ASSERT_EQ(info(me)->nickname, "Fern");
  EXPECT_TRUE(preferences->getString(UserRepositorySupabaseImpl::ownProfileKey(me)));
  ASSERT_TRUE(info(other));
  EXPECT_FALSE(preferences->getString(UserRepositorySupabaseImpl::ownProfileKey(other))) << "only the own row is kept";
  backend->setUnreachable(true);
  const auto offline = info(me);
  ASSERT_TRUE(offline);
  EXPECT_EQ(offline->nickname, "Fern");
  EXPECT_EQ(offline->email, "fern@example.org");
  EXPECT_FALSE(info(other)) << "another user's row has no offline copy";
}

TEST_F(UserRepoFixture, PartialUpdatesSendOnlyEditableColumnsAndReportRefusals) {
  const std::string me = account("fern@example.org", "Fern");
  const std::string other = account("moss@example.org", "Moss");
  signIn("fern@example.org");
  auto update = [&](const std::string& id, Json values) {
    std::optional<std::exception_ptr> got;
    repo->updateUserPartial(id, values, [&](std::exception_ptr e) { got = e; });
    accounttest::settle(time);
    EXPECT_TRUE(got) << "answered";
    return got.value_or(nullptr);
  };
  EXPECT_FALSE(update(me, Json{{"bio", "Hedges"}, {"quibets", 9999}, {"rank_index", 7}, {"nickname", nullptr}}));
  const auto row = finish(time, backend->from("users").select("bio, quibets, rank_index, nickname").eq("id", me).single());
  EXPECT_EQ(row["bio"], "Hedges");
  EXPECT_EQ(row["quibets"], 0) << "never sent";
  EXPECT_EQ(row["nickname"], "Fern") << "a null value is dropped";
  const auto refused = update(other, Json{{"bio", "not mine"}});
  ASSERT_TRUE(refused);
  try {
    std::rethrow_exception(refused);
  } catch (const std::exception& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Fehler beim partiellen Update: ")) << e.what();
  }
  // A whole-record save keeps its backend error code (the bio check).
  CustomUser user = *info(me);
  user.bio = std::string(kUserBioMaxLength + 1, 'b');
  const auto saved = answer<UserResult<CustomUser>>(time, [&](auto done) { repo->updateUserInformation(user, std::move(done)); });
  ASSERT_FALSE(saved);
  try {
    std::rethrow_exception(saved.error());
  } catch (const BackendException& e) {
    EXPECT_EQ(e.code(), "23514");
  }
}

TEST_F(UserRepoFixture, ThePlayersListReadsPublicColumnsAndLeavesOutBlockedUsers) {
  const std::string moss = account("moss@example.org", "Moss");
  const std::string ash = account("ash@example.org", "Ash");
  const std::string me = account("fern@example.org", "Fern");
  auto blocked = std::make_shared<BlockedUsersHelper>(backend);
  EXPECT_TRUE(finish(time, blocked->getBlockedUserIds()).empty()) << "signed out: nobody";
  signIn("fern@example.org");
  Json block = {{"blocked_id", moss}};
  (void)finish(time, backend->from("user_blocks").insert(block).execute());
  const auto players = answer<UserResult<std::vector<CustomUser>>>(time, [&](auto done) { repo->getAllPlayers(std::move(done)); });
  ASSERT_TRUE(players);
  ASSERT_EQ(players->size(), 3u);
  for (const auto& p : *players) {
    EXPECT_FALSE(p.firstName) << "not a public column: " << p.id;
    EXPECT_FALSE(p.email);
  }
  EXPECT_EQ(finish(time, blocked->getBlockedUserIds()), (std::vector<std::string>{moss}));
  (void)ash;
  (void)me;
}

TEST_F(UserRepoFixture, ReferralCodesAreAppliedAndKeptInTheirStoredForm) {
  auto referrals = std::make_shared<ReferralRepositorySupabaseImpl>(backend);
  int calls = 0;
  std::function<Json()> reply = [] { return Json{{"success", true}}; };
  backend->registerRpc("apply_referral_on_signup", [&](EmbeddedBackend&, const CallContext&, const Json& p) {
    ++calls;
    EXPECT_EQ(p, (Json{{"p_code", "fern-7"}})) << "trimmed, case kept";
    return reply();
  });
  auto apply = [&](const std::string& code) {
    return answer<ReferralApplyResult>(time, [&](auto done) { referrals->applyReferralOnSignup(code, std::move(done)); });
  };
  EXPECT_EQ(apply("   "), ReferralApplyResult(ReferralApplyError{"empty_code"}));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(apply(" fern-7 "), ReferralApplyResult(ReferralApplySuccess{0, 0}));
  reply = [] { return Json{{"success", true}, {"welcome_quibets", 50.9}, {"referrer_milestones_quibets", 20}}; };
  EXPECT_EQ(apply("fern-7"), ReferralApplyResult(ReferralApplySuccess{50, 20}));
  reply = [] { return Json::array(); };
  EXPECT_EQ(apply("fern-7"), ReferralApplyResult(ReferralApplyError{"unknown"}));
  reply = [] { return Json{{"success", false}, {"error", "invalid_code"}}; };
  EXPECT_EQ(apply("fern-7"), ReferralApplyResult(ReferralApplyError{"invalid_code"}));
  backend->setUnreachable(true);
  EXPECT_EQ(apply("fern-7"), ReferralApplyResult(ReferralApplyError{"network"}));

  PendingReferralService pending(preferences);
  pending.set("  fern-7 ");
  EXPECT_EQ(pending.get(), "FERN-7");
  pending.set("   ");
  EXPECT_EQ(pending.get(), std::nullopt);
  pending.setWelcomeBonus(0);
  EXPECT_FALSE(preferences->contains(PendingReferralService::kWelcomeBonusKey));
  pending.setWelcomeBonus(50);
  EXPECT_EQ(pending.getWelcomeBonus(), 50);
}

}  // namespace
}  // namespace grv
