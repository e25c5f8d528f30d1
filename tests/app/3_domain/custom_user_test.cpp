#include <gtest/gtest.h>

#include "app/3_domain/entities/custom_user.h"

namespace grv {
namespace {

Json row(Json extra = Json::object()) {
  Json m = {{"id", "u1"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) m[it.key()] = it.value();
  return m;
}

TEST(CustomUser, RowWithOnlyIdTakesEveryDefault) {
  auto u = CustomUser::fromMap(row());
  ASSERT_TRUE(u) << u.error().message();
  EXPECT_EQ(u->id, "u1");
  EXPECT_EQ(u->role, "member");
  EXPECT_EQ(u->userRole(), UserRole::member);
  EXPECT_EQ(u->appVersion, "");
  EXPECT_EQ(u->usageTime, 0);
  EXPECT_EQ(u->quibets, 0);
  EXPECT_FALSE(u->pushOptIn);
  EXPECT_FALSE(u->canEditPlants);
  EXPECT_FALSE(u->interests);
  EXPECT_FALSE(u->email);
  EXPECT_EQ(u->toMap()["role"], "member");
}

TEST(CustomUser, StrictKindsFailTheReadTrueOnlyFlagsNever) {
  struct Case {
    Json extra;
    bool ok;
    std::string failingKey;
  };
  const Case cases[] = {
      {{{"usage_time", 12.0}}, false, "usage_time"},
      {{{"usage_time", nullptr}}, true, ""},
      {{{"quibets", 12.0}}, false, "quibets"},
      {{{"push_opt_in", "true"}}, false, "push_opt_in"},
      {{{"push_opt_in", 1}}, false, "push_opt_in"},
      {{{"nickname", 5}}, false, "nickname"},
      {{{"ring_rank_index", 2.5}}, false, "ring_rank_index"},
      {{{"can_edit_plants", "true"}}, true, ""},
      {{{"olvo_recommended", "true"}}, true, ""},
      {{{"interests", {"a", 3}}}, false, "interests"},
      {{{"interests", 7}}, true, ""},
  };
  for (const auto& c : cases) {
    auto u = CustomUser::fromMap(row(c.extra));
    EXPECT_EQ(u.has_value(), c.ok) << c.extra.dump();
    if (!u && !c.ok) {
      EXPECT_EQ(u.error().key, c.failingKey);
    }
    if (u) {
      EXPECT_FALSE(u->canEditPlants);
      EXPECT_FALSE(u->olvoRecommended);
    }
  }
  EXPECT_FALSE(CustomUser::fromMap(Json::object()));
  EXPECT_FALSE(CustomUser::fromMap(Json{{"id", 3}}));
  EXPECT_FALSE(CustomUser::fromMap(Json::array()));
}

TEST(CustomUser, InterestsFromListOrCommaText) {
  EXPECT_EQ(*CustomUser::fromMap(row({{"interests", "bees,trees"}}))->interests,
            (std::vector<std::string>{"bees", "trees"}));
  EXPECT_EQ(*CustomUser::fromMap(row({{"interests", "bees, trees"}}))->interests,
            (std::vector<std::string>{"bees", " trees"}));
  EXPECT_EQ(*CustomUser::fromMap(row({{"interests", ""}}))->interests, (std::vector<std::string>{""}));
  EXPECT_EQ(*CustomUser::fromMap(row({{"interests", {"x"}}}))->interests, (std::vector<std::string>{"x"}));
  EXPECT_FALSE(CustomUser::fromMap(row({{"interests", 3}}))->interests);
}

TEST(CustomUser, RoundTripKeepsEveryKeyButEditRight) {
  Json full = row({{"first_name", "Ada"},      {"role", "Admin"},         {"registered_on", "2024-01-01"},
                   {"usage_time", 90},          {"rank_index", 3},         {"legacy_rank_index", 2},
                   {"profile_banner", "b1"},    {"ring_rank_index", 4},    {"olvo_recommended", true},
                   {"app_version", "2.1.0"},    {"interests", {"bees"}},   {"report_count", 1},
                   {"push_opt_in", true},       {"quibets", 250},          {"allow_personal_logging", true},
                   {"heard_from", "friend"},    {"can_edit_plants", true}});
  auto u = CustomUser::fromMap(full);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->userRole(), UserRole::admin);
  EXPECT_TRUE(u->canEditPlants);
  Json out = u->toMap();
  EXPECT_FALSE(out.contains("can_edit_plants"));
  EXPECT_EQ(out.size(), 34u);
  EXPECT_EQ(out.begin().key(), "id");
  EXPECT_EQ(out["role"], "Admin");
  EXPECT_TRUE(out["email"].is_null());
  auto back = CustomUser::fromMap(out);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->copyWith({.canEditPlants = true}), *u);
  EXPECT_EQ(u->toJson(), toJsonText(out));
}

TEST(CustomUser, EqualityCoversEveryField) {
  auto a = *CustomUser::fromMap(row({{"last_seen", "2024-05-01"}}));
  auto b = *CustomUser::fromMap(row({{"last_seen", "2024-05-02"}}));
  EXPECT_NE(a, b);
  EXPECT_EQ(a, *CustomUser::fromMap(row({{"last_seen", "2024-05-01"}})));
}

TEST(CustomUser, CopyWithAndProfileStyle) {
  auto u = *CustomUser::fromMap(row({{"profile_banner", "old"},
                                     {"profile_banner_url", "https://x/b.png"},
                                     {"profile_title", "t0"},
                                     {"ring_rank_index", 5},
                                     {"bio", "hi"}}));
  auto kept = u.copyWith({.profile_title = "t1"});
  EXPECT_EQ(kept.profile_title, "t1");
  EXPECT_EQ(kept.profile_banner, "old");
  EXPECT_EQ(kept.ring_rank_index, 5);

  auto cleared = u.copyWith({.profile_title = "t1", .clearProfileStyle = true});
  EXPECT_EQ(cleared.profile_title, "t1");
  EXPECT_FALSE(cleared.profile_banner);
  EXPECT_FALSE(cleared.profile_banner_url);
  EXPECT_FALSE(cleared.ring_rank_index);
  EXPECT_EQ(cleared.bio, "hi");

  auto styled = u.withProfileStyle("new", std::nullopt, std::nullopt, "t2");
  EXPECT_EQ(styled.profile_banner, "new");
  EXPECT_FALSE(styled.profile_banner_url);
  EXPECT_FALSE(styled.ring_rank_index);
  EXPECT_EQ(styled.profile_title, "t2");
  EXPECT_EQ(styled.copyWith({.profile_banner = "old", .profile_banner_url = "https://x/b.png",
                             .profile_title = "t0", .ring_rank_index = 5}),
            u);
  EXPECT_EQ(u.copyWith({}), u);
}

TEST(UserRole, ParsingIgnoresCaseAndReadsHyphens) {
  const std::pair<const char*, UserRole> cases[] = {
      {"admin", UserRole::admin},         {"ADMIN", UserRole::admin},   {"aDmIn", UserRole::admin},
      {"Developer", UserRole::developer}, {"", UserRole::member},       {"super-admin", UserRole::member},
      {"moderator", UserRole::member},    {"member", UserRole::member},
  };
  for (auto [text, role] : cases) EXPECT_EQ(UserRoleX::fromString(text), role) << text;
  EXPECT_EQ(toString(UserRole::admin), "UserRole.admin");
  EXPECT_TRUE(isStaff(UserRole::developer));
  EXPECT_FALSE(isStaff(UserRole::member));
}

}  // namespace
}  // namespace grv
