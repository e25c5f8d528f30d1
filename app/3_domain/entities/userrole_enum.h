#pragma once
// UserRole: the account role. developer and admin are the staff roles; every other code is an
// ordinary member.
#include <string>
#include <string_view>

namespace grv {

enum class UserRole { member, developer, admin };

// The code written for the ordinary role when a row has none.
inline constexpr std::string_view kMemberRoleCode = "member";

struct UserRoleX {
  // Lower-cased, "-" read as "_"; "developer" and "admin" are the staff roles, anything else member.
  static UserRole fromString(std::string_view text);
};

std::string_view toCode(UserRole role);  // "member", "developer", "admin"
std::string toString(UserRole role);     // "UserRole.admin"
inline bool isStaff(UserRole role) { return role == UserRole::developer || role == UserRole::admin; }

}  // namespace grv
