#pragma once
// CustomUser: one user account as the application sees it (identity, role, counters, profile
// texts and look, reward balance, consent and onboarding flags).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/userrole_enum.h"
#include "platform/json/json.h"

namespace grv {

struct CustomUserPatch {
  std::optional<std::string> firstName, lastName, email, nickname, avatar_url, location_country, bio;
  std::optional<std::int64_t> quibets;
  std::optional<bool> allowPersonalLogging, canEditPlants;
  std::optional<std::string> profile_banner, profile_banner_url, profile_title;
  std::optional<std::int64_t> ring_rank_index;
  // With this set, the four profile-style fields take exactly the given values (absent clears).
  bool clearProfileStyle = false;
};

struct CustomUser {
  std::string id;
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::optional<std::string> email;
  std::optional<std::string> nickname;
  std::string role = std::string(kMemberRoleCode);  // the stored code; userRole() interprets it
  std::optional<std::string> registeredOn;
  std::optional<std::string> lastLogin;
  std::optional<std::string> lastSeen;
  std::optional<std::string> avatar_url;
  std::int64_t usageTime = 0;
  std::int64_t rank_index = 0;
  std::optional<std::int64_t> legacyRankIndex;
  std::optional<std::string> profile_banner;
  std::optional<std::string> profile_banner_url;
  std::optional<std::string> profile_title;
  std::optional<std::int64_t> ring_rank_index;
  bool olvoRecommended = false;
  std::string appVersion;
  std::optional<std::vector<std::string>> interests;
  std::optional<std::int64_t> reportCount;
  std::optional<std::string> languageCode;
  bool pushOptIn = false;
  bool onboardingDone = false;
  bool homeRoadmapDone = false;
  std::optional<std::string> location_country;
  std::optional<std::string> bio;
  std::optional<std::string> referralCode;
  std::optional<std::string> referredBy;
  std::int64_t playedGames = 0;
  std::int64_t quibets = 0;
  std::optional<std::string> deviceInfo;
  bool allowPersonalLogging = false;
  std::optional<std::string> heardFrom;
  bool canEditPlants = false;

  // Strict: a text, integer or boolean key holding another kind fails the whole read.
  static ParseResult<CustomUser> fromMap(const Json& map);
  // Every key in order except "can_edit_plants"; absent values as null.
  Json toMap() const;
  std::string toJson() const { return toJsonText(toMap()); }
  CustomUser copyWith(const CustomUserPatch& patch) const;
  // The four profile-style fields replaced in one step; those not given become absent.
  CustomUser withProfileStyle(std::optional<std::string> banner, std::optional<std::string> bannerUrl,
                              std::optional<std::int64_t> ringRankIndex, std::optional<std::string> title) const;
  UserRole userRole() const { return UserRoleX::fromString(role); }

  bool operator==(const CustomUser&) const = default;
};

}  // namespace grv
