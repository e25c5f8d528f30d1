#include "app/3_domain/entities/custom_user.h"

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

UserRole UserRoleX::fromString(std::string_view text) {
  std::string code = text::lower(text);
  for (char& c : code)
    if (c == '-') c = '_';
  if (code == "developer") return UserRole::developer;
  if (code == "admin") return UserRole::admin;
  return UserRole::member;
}

std::string_view toCode(UserRole role) {
  switch (role) {
    case UserRole::developer: return "developer";
    case UserRole::admin: return "admin";
    case UserRole::member: break;
  }
  return kMemberRoleCode;
}

std::string toString(UserRole role) { return "UserRole." + std::string(toCode(role)); }

namespace {

std::optional<std::vector<std::string>> readInterests(MapReader& r) {
  const Json* v = r.at("interests");
  if (!v) return std::nullopt;
  if (v->is_array()) return r.textList("interests");
  if (v->is_string()) {
    std::vector<std::string> parts;
    const std::string& s = v->get_ref<const std::string&>();
    size_t start = 0;
    for (;;) {
      size_t comma = s.find(',', start);
      parts.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return parts;
  }
  return std::nullopt;
}

}  // namespace

ParseResult<CustomUser> CustomUser::fromMap(const Json& map) {
  MapReader r(map);
  CustomUser u;
  u.id = r.requiredText("id");
  u.firstName = r.optText("first_name");
  u.lastName = r.optText("last_name");
  u.email = r.optText("email");
  u.nickname = r.optText("nickname");
  u.role = r.text("role", std::string(kMemberRoleCode));
  u.registeredOn = r.optText("registered_on");
  u.lastLogin = r.optText("last_login");
  u.lastSeen = r.optText("last_seen");
  u.avatar_url = r.optText("avatar_url");
  u.usageTime = r.integer("usage_time");
  u.rank_index = r.integer("rank_index");
  u.legacyRankIndex = r.optInt("legacy_rank_index");
  u.profile_banner = r.optText("profile_banner");
  u.profile_banner_url = r.optText("profile_banner_url");
  u.profile_title = r.optText("profile_title");
  u.ring_rank_index = r.optInt("ring_rank_index");
  u.olvoRecommended = r.trueOnly("olvo_recommended");
  u.appVersion = r.text("app_version");
  u.interests = readInterests(r);
  u.reportCount = r.optInt("report_count");
  u.languageCode = r.optText("language_code");
  u.pushOptIn = r.flag("push_opt_in");
  u.onboardingDone = r.flag("onboarding_done");
  u.homeRoadmapDone = r.flag("home_roadmap_done");
  u.location_country = r.optText("location_country");
  u.bio = r.optText("bio");
  u.referralCode = r.optText("referral_code");
  u.referredBy = r.optText("referred_by");
  u.playedGames = r.integer("played_games");
  u.quibets = r.integer("quibets");
  u.deviceInfo = r.optText("device_info");
  u.allowPersonalLogging = r.flag("allow_personal_logging");
  u.heardFrom = r.optText("heard_from");
  u.canEditPlants = r.trueOnly("can_edit_plants");
  if (r.failed()) return fail(r.failure());
  return u;
}

Json CustomUser::toMap() const {
  Json m = Json::object();
  m["id"] = id;
  m["first_name"] = orNull(firstName);
  m["last_name"] = orNull(lastName);
  m["email"] = orNull(email);
  m["nickname"] = orNull(nickname);
  m["role"] = role;
  m["registered_on"] = orNull(registeredOn);
  m["last_login"] = orNull(lastLogin);
  m["last_seen"] = orNull(lastSeen);
  m["avatar_url"] = orNull(avatar_url);
  m["usage_time"] = usageTime;
  m["rank_index"] = rank_index;
  m["legacy_rank_index"] = orNull(legacyRankIndex);
  m["profile_banner"] = orNull(profile_banner);
  m["profile_banner_url"] = orNull(profile_banner_url);
  m["profile_title"] = orNull(profile_title);
  m["ring_rank_index"] = orNull(ring_rank_index);
  m["olvo_recommended"] = olvoRecommended;
  m["app_version"] = appVersion;
  m["interests"] = orNull(interests);
  m["report_count"] = orNull(reportCount);
  m["language_code"] = orNull(languageCode);
  m["push_opt_in"] = pushOptIn;
  m["onboarding_done"] = onboardingDone;
  m["home_roadmap_done"] = homeRoadmapDone;
  m["location_country"] = orNull(location_country);
  m["bio"] = orNull(bio);
  m["referral_code"] = orNull(referralCode);
  m["referred_by"] = orNull(referredBy);
  m["played_games"] = playedGames;
  m["quibets"] = quibets;
  m["device_info"] = orNull(deviceInfo);
  m["allow_personal_logging"] = allowPersonalLogging;
  m["heard_from"] = orNull(heardFrom);
  return m;
}

CustomUser CustomUser::copyWith(const CustomUserPatch& p) const {
  CustomUser u = *this;
  auto keep = [](auto& field, const auto& given) {
    if (given) field = *given;
  };
  keep(u.firstName, p.firstName);
  keep(u.lastName, p.lastName);
  keep(u.email, p.email);
  keep(u.nickname, p.nickname);
  keep(u.avatar_url, p.avatar_url);
  keep(u.location_country, p.location_country);
  keep(u.bio, p.bio);
  keep(u.quibets, p.quibets);
  keep(u.allowPersonalLogging, p.allowPersonalLogging);
  keep(u.canEditPlants, p.canEditPlants);
  if (p.clearProfileStyle) {
    u.profile_banner = p.profile_banner;
    u.profile_banner_url = p.profile_banner_url;
    u.profile_title = p.profile_title;
    u.ring_rank_index = p.ring_rank_index;
  } else {
    keep(u.profile_banner, p.profile_banner);
    keep(u.profile_banner_url, p.profile_banner_url);
    keep(u.profile_title, p.profile_title);
    keep(u.ring_rank_index, p.ring_rank_index);
  }
  return u;
}

CustomUser CustomUser::withProfileStyle(std::optional<std::string> banner, std::optional<std::string> bannerUrl,
                                        std::optional<std::int64_t> ringRankIndex,
                                        std::optional<std::string> title) const {
  CustomUserPatch p;
  p.profile_banner = std::move(banner);
  p.profile_banner_url = std::move(bannerUrl);
  p.ring_rank_index = ringRankIndex;
  p.profile_title = std::move(title);
  p.clearProfileStyle = true;
  return copyWith(p);
}

}  // namespace grv
