#pragma once
// The backend tables, procedures and server functions of accounts, declared on the embedded
// backend (the hosted backend has them in its own schema and functions):
//
//   "users"        one row per account, made when the account is made (the e-mail follows the
//                  account's); "id" is the account's. Its owner reads and writes the whole row;
//                  every other signed-in user reads the public profile columns only
//                  (kPublicUserColumns; the rest read as null). The columns the backend sets
//                  ("role", "quibets", "referral_code", "referred_by", "report_count", the rank
//                  indices) refuse a user's change with "42501". Nicknames are unique ignoring
//                  case ("23505"); "users_bio_length" (at most 200 characters) fails with "23514".
//   "user_blocks"  who blocked whom ("blocker_id" owns the row, "blocked_id", "is_spam",
//                  "is_reported", "created_at"); one row per pair, never oneself
//                  ("user_blocks_not_self").
//
// Procedures: "is_nickname_available" ("p_nick": true when no other account has it, ignoring
// case), "check_email_exists" ("email_input": whether an account has that address, ignoring
// case), "can_edit_plants" (true for staff: role "admin" or "developer"), and
// "apply_referral_on_signup" ("p_code": {"success", "welcome_quibets",
// "referrer_milestones_quibets"} or {"success": false, "error": "guest" | "empty_code" |
// "invalid_code" | "self_referral" | "already_referred"}).
//
// Server functions:
//   "merge-guest-account"  called by a guest: {"action": "merge", "target_access_token"} moves the
//                          guest's rows to the account of that token, in one transaction, and
//                          answers 200; 409 {"error": "target_has_data"} when that account already
//                          owns rows (its profile and blocks aside), changing nothing.
//                          {"action": "send_link", "email", "lang"} records the mail (type
//                          "guest_merge") when an account has the address, and answers 200 either
//                          way.
//   "delete_user_account"  deletes the caller's rows, profile, blocks and account; 200.
#include <array>

namespace grv {

class EmbeddedBackend;

inline constexpr int kUserBioMaxLength = 200;
inline constexpr int kReferralWelcomeQuibets = 50;
inline constexpr std::array kPublicUserColumns = {
    "id",           "nickname",    "avatar_url",         "bio",           "location_country", "interests",
    "role",         "rank_index",  "legacy_rank_index",  "ring_rank_index", "profile_banner",  "profile_banner_url",
    "profile_title", "played_games", "registered_on",    "olvo_recommended"};

void declareAccountTables(EmbeddedBackend& backend);

}  // namespace grv
