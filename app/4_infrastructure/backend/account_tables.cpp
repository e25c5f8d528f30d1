#include "app/4_infrastructure/backend/account_tables.h"

#include <QRandomGenerator>
#include <algorithm>
#include <map>

#include "app/3_domain/entities/custom_user.h"
#include "platform/backend/embedded_backend.h"
#include "platform/text/letter_case.h"

namespace grv {

namespace {

using D = ColumnDef::Default;
using T = ColumnType;

// Columns of "users" that only the backend sets.
constexpr std::array kBackendSetUserColumns = {"role",       "quibets",           "referral_code",  "referred_by",
                                               "report_count", "rank_index", "legacy_rank_index", "ring_rank_index"};

CallContext accountSystemCaller() {
  CallContext c;
  c.service = true;
  return c;
}

QuerySpec accountQuery(std::string table, std::string columns, std::vector<Filter> filters) {
  QuerySpec q;
  q.table = std::move(table);
  q.columns = std::move(columns);
  q.filters = std::move(filters);
  return q;
}

Json accountUserRow(EmbeddedBackend& backend, const std::string& id) {
  QuerySpec q = accountQuery("users", "*", {Filter::where("id", FilterOp::eq, id)});
  q.shape = QuerySpec::Shape::maybeSingle;
  return backend.query(accountSystemCaller(), q).data;
}

std::string accountText(const Json& row, const char* column) {
  const Json* v = field(row, column);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::size_t accountCharacterCount(const std::string& utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string accountTrimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string accountUpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string newReferralCode() {
  static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string code(8, 'A');
  for (char& c : code) c = kLetters[QRandomGenerator::system()->bounded(static_cast<int>(sizeof(kLetters) - 1))];
  return code;
}

// A procedure's text parameter; a missing one is the hosted service's "no such function".
std::string accountTextParameter(const Json& params, const char* name, const char* procedure) {
  const Json* v = field(params, name);
  if (!v)
    throw BackendException::service(404, "PGRST202",
                                    std::string("Could not find the function public.") + procedure +
                                        " with the given parameters in the schema cache",
                                    std::nullopt, std::string("Call it with ") + name + ".");
  if (!v->is_string())
    throw BackendException::service(400, "22023", std::string(name) + " must be a text, not " + kindName(*v));
  return v->get<std::string>();
}

// ---- the rules of "users" ----

void refuseTakenNickname(EmbeddedBackend& backend, const CallContext&, const Json& row) {
  const std::string nickname = accountText(row, "nickname");
  if (nickname.empty()) return;
  const std::string wanted = unicodeLower(nickname);
  QuerySpec q = accountQuery("users", "id,nickname", {Filter::negated(Filter::where("nickname", FilterOp::is, nullptr))});
  for (const auto& other : backend.query(accountSystemCaller(), q).data)
    if (other["id"] != row["id"] && unicodeLower(accountText(other, "nickname")) == wanted)
      throw BackendException::service(409, "23505", "duplicate key value violates unique constraint \"users_nickname_key\"",
                                      "Key (nickname)=(" + nickname + ") already exists.");
}

// The backend's row of each account, as the hosted backend's trigger keeps it.
void keepUserRow(EmbeddedBackend& backend, const Json& user, bool created) {
  const std::string id = accountText(user, "id");
  const std::string email = accountText(user, "email");
  const Json stored = accountUserRow(backend, id);
  QuerySpec write;
  write.table = "users";
  if (stored.is_null()) {
    write.action = QuerySpec::Action::insert;
    write.values = {{"id", id},
                    {"email", email.empty() ? Json(nullptr) : Json(email)},
                    {"registered_on", backend.nowText()},
                    {"referral_code", newReferralCode()}};
  } else {
    if (!created && accountText(stored, "email") == email) return;
    write.action = QuerySpec::Action::update;
    write.values = {{"email", email.empty() ? Json(nullptr) : Json(email)}};
    write.filters = {Filter::where("id", FilterOp::eq, id)};
  }
  backend.query(accountSystemCaller(), write);
}

// ---- procedures ----

Json isNicknameAvailable(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  const std::string wanted = unicodeLower(accountTextParameter(params, "p_nick", "is_nickname_available"));
  QuerySpec q = accountQuery("users", "id,nickname", {Filter::negated(Filter::where("nickname", FilterOp::is, nullptr))});
  for (const auto& row : backend.query(accountSystemCaller(), q).data)
    if (unicodeLower(accountText(row, "nickname")) == wanted && (!caller.userId || row["id"] != Json(*caller.userId)))
      return false;
  return true;
}

Json checkEmailExists(EmbeddedBackend& backend, const CallContext&, const Json& params) {
  const std::string email = accountTextParameter(params, "email_input", "check_email_exists");
  return !email.empty() && backend.authUserIdByEmail(email).has_value();
}

Json canEditPlants(EmbeddedBackend& backend, const CallContext& caller, const Json&) {
  if (!caller.userId) return false;
  const UserRole role = UserRoleX::fromString(accountText(accountUserRow(backend, *caller.userId), "role"));
  return role == UserRole::admin || role == UserRole::developer;
}

Json accountReferralRefused(const char* error) { return Json{{"success", false}, {"error", error}}; }

Json applyReferralOnSignup(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  const std::string code = accountUpperAscii(accountTrimmed(accountTextParameter(params, "p_code", "apply_referral_on_signup")));
  if (!caller.userId) throw BackendException::service(401, "42501", "permission denied for function apply_referral_on_signup");
  if (caller.isAnonymous) return accountReferralRefused("guest");
  if (code.empty()) return accountReferralRefused("empty_code");
  QuerySpec find = accountQuery("users", "id,referral_code", {Filter::where("referral_code", FilterOp::eq, code)});
  find.shape = QuerySpec::Shape::maybeSingle;
  const Json referrer = backend.query(accountSystemCaller(), find).data;
  if (referrer.is_null()) return accountReferralRefused("invalid_code");
  if (referrer["id"] == Json(*caller.userId)) return accountReferralRefused("self_referral");
  const Json me = accountUserRow(backend, *caller.userId);
  if (!me.is_object()) return accountReferralRefused("invalid_code");
  if (!me["referred_by"].is_null()) return accountReferralRefused("already_referred");
  QuerySpec credit;
  credit.table = "users";
  credit.action = QuerySpec::Action::update;
  credit.values = {{"referred_by", code}, {"quibets", me.value("quibets", Json(0)).get<std::int64_t>() + kReferralWelcomeQuibets}};
  credit.filters = {Filter::where("id", FilterOp::eq, *caller.userId)};
  backend.query(accountSystemCaller(), credit);
  return Json{{"success", true}, {"welcome_quibets", kReferralWelcomeQuibets}, {"referrer_milestones_quibets", 0}};
}

// Adds minutes of use to the caller's own "usage_time".
Json incrementUsageTime(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  const std::string userId = accountTextParameter(params, "user_id", "increment_usage_time");
  const Json* minutes = field(params, "minutes");
  if (!minutes)
    throw BackendException::service(404, "PGRST202",
                                    "Could not find the function public.increment_usage_time with the given "
                                    "parameters in the schema cache",
                                    std::nullopt, "Call it with minutes.");
  const bool whole = minutes->is_number_integer() &&
                     !(minutes->is_number_unsigned() && minutes->get<std::uint64_t>() > INT64_MAX);
  if (!whole || minutes->get<std::int64_t>() < 0)
    throw BackendException::service(400, "22023", "minutes must be a whole number of at least 0, not " + toJsonText(*minutes));
  if (!caller.userId || *caller.userId != userId)
    throw BackendException::service(403, "42501", "permission denied for function increment_usage_time");
  const Json me = accountUserRow(backend, userId);
  if (!me.is_object()) return nullptr;
  const Json* stored = field(me, "usage_time");
  const std::int64_t before = stored && stored->is_number_integer() ? stored->get<std::int64_t>() : 0;
  const std::int64_t added = minutes->get<std::int64_t>();
  if (added > INT64_MAX - before) throw BackendException::service(400, "22003", "bigint out of range");
  QuerySpec add;
  add.table = "users";
  add.action = QuerySpec::Action::update;
  add.values = {{"usage_time", before + added}};
  add.filters = {Filter::where("id", FilterOp::eq, userId)};
  backend.query(accountSystemCaller(), add);
  return nullptr;
}

// ---- server functions ----

FunctionResponse accountAnswer(int status, Json body) {
  FunctionResponse r;
  r.status = status;
  r.data = std::move(body);
  return r;
}

// The tables whose rows belong to an account directly (rows owned through a parent follow it);
// a view's rows are its tables', so views are left out.
std::vector<const TableDef*> ownedTables(EmbeddedBackend& backend) {
  std::vector<const TableDef*> out;
  for (const auto& name : backend.tableNames())
    if (const TableDef* t = backend.table(name); t && !t->ownerColumn.empty() && !t->isView() && name != "users")
      out.push_back(t);
  return out;
}

// Whether the account owns rows besides its profile and its blocks.
bool accountHasData(EmbeddedBackend& backend, const std::string& userId) {
  for (const TableDef* t : ownedTables(backend)) {
    if (t->name == "user_blocks") continue;
    QuerySpec q = accountQuery(t->name, t->ownerColumn, {Filter::where(t->ownerColumn, FilterOp::eq, userId)});
    q.limit = 1;
    if (!backend.query(accountSystemCaller(), q).data.empty()) return true;
  }
  return false;
}

QuerySpec accountWrite(const std::string& table, QuerySpec::Action action, std::vector<Filter> filters, Json values = nullptr) {
  QuerySpec q = accountQuery(table, "*", std::move(filters));
  q.action = action;
  q.values = std::move(values);
  return q;
}

void moveGuestRows(EmbeddedBackend& backend, const std::string& guest, const std::string& target) {
  const CallContext system = accountSystemCaller();
  // Blocks the account has already, or of the account itself, would repeat or turn on itself.
  QuerySpec targetBlocks = accountQuery("user_blocks", "blocked_id", {Filter::where("blocker_id", FilterOp::eq, target)});
  Json already = Json::array({target});
  for (const auto& row : backend.query(system, targetBlocks).data) already.push_back(row["blocked_id"]);
  backend.query(system, accountWrite("user_blocks", QuerySpec::Action::remove,
                                     {Filter::where("blocker_id", FilterOp::eq, guest),
                                      Filter::where("blocked_id", FilterOp::in, already)}));
  for (const TableDef* t : ownedTables(backend))
    backend.query(system, accountWrite(t->name, QuerySpec::Action::update, {Filter::where(t->ownerColumn, FilterOp::eq, guest)},
                                       Json{{t->ownerColumn, target}}));
}

// The rows that name the guest's stored objects and the guest as their creator follow the
// objects handed over to the account: a text column holding a moved object's old path gets its new
// one, a column that holds a row's creator (its default: the signed-in user) names the account.
void followHandedOverObjects(EmbeddedBackend& backend, const std::string& guest, const std::string& target,
                             const std::vector<HandedOverObject>& moved) {
  const CallContext system = accountSystemCaller();
  std::map<std::string, std::string> newPaths;
  for (const auto& m : moved) newPaths.emplace(m.fromPath, m.toPath);
  for (const auto& name : backend.tableNames()) {
    const TableDef* t = backend.table(name);
    if (!t || t->isView()) continue;
    for (const ColumnDef& c : t->columns) {
      if (c.name == t->ownerColumn) continue;
      if (c.defaultKind == ColumnDef::Default::currentUser) {
        backend.query(system, accountWrite(t->name, QuerySpec::Action::update, {Filter::where(c.name, FilterOp::eq, guest)},
                                           Json{{c.name, target}}));
        continue;
      }
      if (c.type != ColumnType::text || newPaths.empty() || c.name == t->primaryKey) continue;
      QuerySpec naming = accountQuery(t->name, t->primaryKey + "," + c.name,
                                      {Filter::where(c.name, FilterOp::like, guest + "/%")});
      for (const auto& row : backend.query(system, naming).data) {
        const auto it = newPaths.find(accountText(row, c.name.c_str()));
        if (it == newPaths.end()) continue;
        backend.query(system, accountWrite(t->name, QuerySpec::Action::update,
                                           {Filter::where(t->primaryKey, FilterOp::eq, row[t->primaryKey])},
                                           Json{{c.name, it->second}}));
      }
    }
  }
}

FunctionResponse mergeGuestAccount(EmbeddedBackend& backend, const CallContext& caller, const Json& body) {
  if (!caller.userId) return accountAnswer(401, {{"error", "not_signed_in"}});
  const std::string action = accountText(body, "action");
  if (action != "merge" && action != "send_link") return accountAnswer(400, {{"error", "unknown_action"}});
  if (!caller.isAnonymous) return accountAnswer(400, {{"error", "not_a_guest"}});
  if (action == "send_link") {
    const std::string email = accountTrimmed(accountText(body, "email"));
    if (email.empty()) return accountAnswer(400, {{"error", "email_required"}});
    if (backend.authUserIdByEmail(email)) {
      SentMail mail;
      mail.to = email;
      mail.type = "guest_merge";
      mail.language = accountText(body, "lang");
      backend.recordMail(std::move(mail));
    }
    return accountAnswer(200, {{"sent", true}});
  }
  CallContext target;
  try {
    target = backend.callerFor(accountText(body, "target_access_token"));
  } catch (const BackendException&) {
    return accountAnswer(401, {{"error", "invalid_target_token"}});
  }
  if (!target.userId || target.isAnonymous || target.userId == caller.userId)
    return accountAnswer(400, {{"error", "invalid_target"}});
  if (accountHasData(backend, *target.userId)) return accountAnswer(409, {{"error", "target_has_data"}});
  // One step: the rows, the stored objects (a private photo is its owner's alone) and the rows
  // naming them move together, or nothing moves.
  try {
    backend.transaction([&] {
      moveGuestRows(backend, *caller.userId, *target.userId);
      const auto moved = backend.handOverStorageObjects(*caller.userId, *target.userId);
      followHandedOverObjects(backend, *caller.userId, *target.userId, moved);
    });
  } catch (const BackendException& e) {
    return accountAnswer(500, {{"error", "merge_failed"}, {"message", e.message()}});
  }
  return accountAnswer(200, {{"merged", true}});
}

FunctionResponse deleteUserAccount(EmbeddedBackend& backend, const CallContext& caller, const Json&) {
  if (!caller.userId) return accountAnswer(401, {{"error", "not_signed_in"}});
  const std::string me = *caller.userId;
  const CallContext system = accountSystemCaller();
  backend.transaction([&] {
    for (const TableDef* t : ownedTables(backend))
      backend.query(system, accountWrite(t->name, QuerySpec::Action::remove, {Filter::where(t->ownerColumn, FilterOp::eq, me)}));
    backend.query(system, accountWrite("user_blocks", QuerySpec::Action::remove, {Filter::where("blocked_id", FilterOp::eq, me)}));
    backend.query(system, accountWrite("users", QuerySpec::Action::remove, {Filter::where("id", FilterOp::eq, me)}));
    backend.deleteAuthUser(me);
  });
  return accountAnswer(200, {{"success", true}});
}

}  // namespace

void declareAccountTables(EmbeddedBackend& backend) {
  TableDef users("users");
  users.key("id", T::uuid, D::none)
      .col("first_name", T::text)
      .col("last_name", T::text)
      .col("email", T::text)
      .col("nickname", T::text)
      .col("role", T::text, D::value, std::string(kMemberRoleCode))
      .col("registered_on", T::timestamp, D::now)
      .col("last_login", T::timestamp)
      .col("avatar_url", T::text)
      .col("usage_time", T::integer, D::value, 0)
      .col("app_version", T::text)
      .col("interests", T::json)
      .col("report_count", T::integer)
      .col("language_code", T::text)
      .col("push_opt_in", T::boolean, D::value, false)
      .col("onboarding_done", T::boolean, D::value, false)
      .col("home_roadmap_done", T::boolean, D::value, false)
      .col("location_country", T::text)
      .col("bio", T::text)
      .col("referral_code", T::text)
      .col("referred_by", T::text)
      .col("played_games", T::integer, D::value, 0)
      .col("quibets", T::integer, D::value, 0)
      .col("last_seen", T::timestamp)
      .col("comments_seen_at", T::timestamp)
      .col("market_seen_at", T::timestamp)
      .col("device_info", T::text)
      .col("device_country", T::text)
      .col("one_signal_player_ids", T::json)
      .col("allow_personal_logging", T::boolean, D::value, false)
      .col("heard_from", T::text)
      .col("rank_index", T::integer, D::value, 0)
      .col("legacy_rank_index", T::integer)
      .col("ring_rank_index", T::integer)
      .col("profile_banner", T::text)
      .col("profile_banner_url", T::text)
      .col("profile_title", T::text)
      .col("olvo_recommended", T::boolean, D::value, false)
      .ownedBy("id")
      .readableByAll()
      .publicColumns(std::vector<std::string>(kPublicUserColumns.begin(), kPublicUserColumns.end()))
      .unique({"nickname"})
      .unique({"referral_code"})
      .check("users_bio_length",
             [](const Json& row) { return !row["bio"].is_string() || accountCharacterCount(row["bio"].get<std::string>()) <= kUserBioMaxLength; })
      .setByBackend(std::vector<std::string>(kBackendSetUserColumns.begin(), kBackendSetUserColumns.end()))
      .rule(refuseTakenNickname);
  backend.declareTable(std::move(users));

  backend.declareTable(TableDef("user_blocks")
                           .key("id")
                           .ref("blocker_id", T::uuid, "users")
                           .required()
                           .ref("blocked_id", T::uuid, "users")
                           .required()
                           .col("is_spam", T::boolean, D::value, false)
                           .col("is_reported", T::boolean, D::value, false)
                           .col("created_at", T::timestamp, D::now)
                           .ownedBy("blocker_id")
                           .unique({"blocker_id", "blocked_id"})
                           .check("user_blocks_not_self", [](const Json& row) { return row["blocker_id"] != row["blocked_id"]; }));

  backend.setAuthUserHook(keepUserRow);
  backend.registerRpc("is_nickname_available", isNicknameAvailable);
  backend.registerRpc("check_email_exists", checkEmailExists);
  backend.registerRpc("can_edit_plants", canEditPlants);
  backend.registerRpc("apply_referral_on_signup", applyReferralOnSignup);
  backend.registerRpc("increment_usage_time", incrementUsageTime);
  backend.registerFunction("merge-guest-account", mergeGuestAccount);
  backend.registerFunction("delete_user_account", deleteUserAccount);
}

}  // namespace grv
