// Plant data reports on the embedded backend: users propose changes of catalogue plants,
// reviewers approve (applying chosen fields) or reject them. Reviewers are the plant editors,
// users whose rank reaches the configured minimum rank, and users allowed one by one.
#include <QString>
#include <algorithm>

#include "app/4_infrastructure/backend/plant_catalogue_access.h"
#include "app/4_infrastructure/backend/plant_catalogue_tables.h"
#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

constexpr int kReportsPerHour = 10;
constexpr std::int64_t kDefaultMinReviewRank = 12;
constexpr const char* kReportCategories[] = {"basics", "location", "usage", "texts", "photo", "other"};
// Plant columns a report never changes.
constexpr const char* kReportProtectedColumns[] = {"id", "date", "metadata", "has_photo"};

[[noreturn]] void refuseReport(const std::string& marker, const std::string& why) {
  if (marker == "NOT_ALLOWED") throw BackendException::service(403, "42501", marker + ": " + why);
  throw BackendException::service(400, "P0001", marker + ": " + why);
}

Json reportQuery(EmbeddedBackend& backend, QuerySpec q) { return backend.query(catalogueSystem(), q).data; }

std::int64_t minReviewRank(EmbeddedBackend& backend) {
  QuerySpec read;
  read.table = "plant_report_settings";
  read.filters = {Filter::where("id", FilterOp::eq, 1)};
  read.shape = QuerySpec::Shape::maybeSingle;
  const Json row = reportQuery(backend, read);
  return row.is_object() && row["min_rank"].is_number_integer() ? row["min_rank"].get<std::int64_t>()
                                                                 : kDefaultMinReviewRank;
}

std::int64_t userRank(const std::optional<Json>& user) {
  if (!user) return 0;
  const Json rank = user->value("rank_index", Json());
  return rank.is_number() ? rank.get<std::int64_t>() : 0;
}

bool allowedOneByOne(EmbeddedBackend& backend, const std::string& userId) {
  QuerySpec read;
  read.table = "plant_report_reviewers";
  read.filters = {Filter::where("user_id", FilterOp::eq, userId), Filter::where("allowed", FilterOp::is, true)};
  return !reportQuery(backend, read).empty();
}

bool isReportReviewer(EmbeddedBackend& backend, const CallContext& caller) {
  if (isPlantEditor(backend, caller)) return true;
  if (!caller.userId || caller.isAnonymous) return false;
  return userRank(catalogueUserRow(backend, *caller.userId)) >= minReviewRank(backend) ||
         allowedOneByOne(backend, *caller.userId);
}

void requireReviewer(EmbeddedBackend& backend, const CallContext& caller, const char* procedure) {
  requireCatalogueSession(caller, procedure);
  if (!isReportReviewer(backend, caller)) refuseReport("NOT_ALLOWED", std::string("only reviewers call ") + procedure);
}

void requireEditor(EmbeddedBackend& backend, const CallContext& caller, const char* procedure) {
  requireCatalogueSession(caller, procedure);
  if (!isPlantEditor(backend, caller)) refuseReport("NOT_ALLOWED", std::string("only plant editors call ") + procedure);
}

const Json& reportParam(const Json& params, const char* procedure, const char* key, const char* hint) {
  const Json* v = field(params, key);
  if (!v) refuseCatalogueCall(procedure, hint);
  return *v;
}

// Writes the new values of the chosen fields into the plant; gives the fields written.
Json applyReportChanges(EmbeddedBackend& backend, const Json& plantId, const Json& changes, const Json& fields) {
  const TableDef* plants = backend.table("plants");
  Json values = Json::object();
  Json applied = Json::array();
  for (const auto& f : fields) {
    if (!f.is_string()) continue;
    const std::string key = f.get<std::string>();
    const bool writable = plants->column(key) && std::none_of(std::begin(kReportProtectedColumns),
                                                              std::end(kReportProtectedColumns),
                                                              [&](const char* c) { return key == c; });
    if (!writable || !changes.contains(key)) continue;
    const Json& change = changes[key];
    values[key] = change.is_object() ? change.value("new", Json()) : Json();
    applied.push_back(key);
  }
  if (!values.empty()) {
    QuerySpec write;
    write.table = "plants";
    write.action = QuerySpec::Action::update;
    write.values = values;
    write.filters = {Filter::where("id", FilterOp::eq, plantId)};
    reportQuery(backend, write);
  }
  return applied;
}

void closeReport(EmbeddedBackend& backend, const Json& reportId, const std::string& status, const Json& applied,
                 const CallContext& reviewer, const Json& note) {
  QuerySpec write;
  write.table = "plant_reports";
  write.action = QuerySpec::Action::update;
  write.values = {{"status", status},
                  {"applied_fields", applied},
                  {"reviewer_id", reviewer.userId ? Json(*reviewer.userId) : Json()},
                  {"reviewed_at", backend.nowText()},
                  {"review_note", note}};
  write.filters = {Filter::where("id", FilterOp::eq, reportId)};
  reportQuery(backend, write);
}

Json changeKeys(const Json& changes) {
  Json keys = Json::array();
  for (const auto& [k, v] : changes.items()) keys.push_back(k);
  return keys;
}

Json submitReport(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  constexpr const char* kName = "plant_report_submit";
  constexpr const char* kHint = "Call it with p_plant_id, p_category, p_changes, p_comment and p_language.";
  requireCatalogueSession(caller, kName);
  const Json& plantId = reportParam(params, kName, "p_plant_id", kHint);
  const Json& changes = reportParam(params, kName, "p_changes", kHint);
  const auto category = catalogueTextParam(params, "p_category").value_or("other");
  const auto comment = catalogueTextParam(params, "p_comment");
  const auto language = catalogueTextParam(params, "p_language").value_or("de");
  if (caller.isAnonymous || !caller.userId) refuseReport("NOT_ALLOWED", "sign in with an account to report plant data");
  if (!changes.is_null() && !changes.is_object())
    throw BackendException::service(400, "22023", "p_changes must be an object, not " + kindName(changes));
  if (std::none_of(std::begin(kReportCategories), std::end(kReportCategories), [&](const char* c) { return category == c; }))
    throw BackendException::service(400, "22023", "unknown report category \"" + category + "\"");
  const bool noChanges = changes.is_null() || changes.empty();
  if (noChanges && QString::fromStdString(comment.value_or("")).trimmed().isEmpty())
    refuseReport("EMPTY_REPORT", "a report needs a change or a comment");

  QuerySpec plant;
  plant.table = "plants";
  plant.columns = "id";
  plant.filters = {Filter::where("id", FilterOp::eq, plantId)};
  if (reportQuery(backend, plant).empty())
    throw BackendException::service(404, "P0002", "plant " + plantId.dump() + " does not exist");

  QuerySpec recent;
  recent.table = "plant_reports";
  recent.columns = "id";
  recent.filters = {Filter::where("user_id", FilterOp::eq, *caller.userId),
                    Filter::where("created_at", FilterOp::gt,
                                  DateTime::fromSecondsSinceEpoch(backend.scheduler().now().secondsSinceEpoch() - 3600, true)
                                      .toIso8601String())};
  if (static_cast<int>(reportQuery(backend, recent).size()) >= kReportsPerHour)
    refuseReport("RATE_LIMIT", "at most " + std::to_string(kReportsPerHour) + " reports an hour");

  QuerySpec insert;
  insert.table = "plant_reports";
  insert.action = QuerySpec::Action::insert;
  insert.values = {{"plant_id", plantId},        {"user_id", *caller.userId},
                   {"category", category},       {"changes", noChanges ? Json::object() : changes},
                   {"comment", comment ? Json(*comment) : Json()}, {"language_code", language}};
  insert.returning = true;
  insert.shape = QuerySpec::Shape::single;
  Json report = reportQuery(backend, insert);
  if (isReportReviewer(backend, caller)) {  // a reviewer's report is applied at once
    const Json applied = applyReportChanges(backend, plantId, report["changes"], changeKeys(report["changes"]));
    closeReport(backend, report["id"], "approved", applied, caller, Json());
    report["status"] = "approved";
  }
  return {{"id", report["id"]}, {"status", report["status"]}};
}

Json reportRow(EmbeddedBackend& backend, const Json& report) {
  QuerySpec plant;
  plant.table = "plants";
  plant.columns = "name_common,name_latin";
  plant.filters = {Filter::where("id", FilterOp::eq, report["plant_id"])};
  plant.shape = QuerySpec::Shape::maybeSingle;
  const Json names = reportQuery(backend, plant);
  const auto reporter = catalogueUserRow(backend, report["user_id"].get<std::string>());
  std::optional<Json> reviewer;
  if (report["reviewer_id"].is_string()) reviewer = catalogueUserRow(backend, report["reviewer_id"].get<std::string>());
  auto nick = [](const std::optional<Json>& user) { return user ? user->value("nickname", Json()) : Json(); };
  return {{"id", report["id"]},
          {"plant_id", report["plant_id"]},
          {"name_common", names.is_object() ? names["name_common"] : Json("")},
          {"name_latin", names.is_object() ? names["name_latin"] : Json("")},
          {"reporter_nick", nick(reporter)},
          {"reporter_rank", userRank(reporter)},
          {"language_code", report["language_code"]},
          {"category", report["category"]},
          {"changes", report["changes"]},
          {"comment", report["comment"]},
          {"status", report["status"]},
          {"applied_fields", report["applied_fields"]},
          {"reviewer_nick", nick(reviewer)},
          {"reviewed_at", report["reviewed_at"]},
          {"review_note", report["review_note"]},
          {"created_at", report["created_at"]}};
}

Json listReports(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireReviewer(backend, caller, "plant_reports_list");
  const std::string status = catalogueTextParam(params, "p_status").value_or("all");
  if (status != "all" && status != "open" && status != "approved" && status != "rejected")
    throw BackendException::service(400, "22023", "unknown report status \"" + status + "\"");
  const Json* limit = field(params, "p_limit");
  QuerySpec read;
  read.table = "plant_reports";
  if (status != "all") read.filters = {Filter::where("status", FilterOp::eq, status)};
  read.orders = {OrderSpec{"created_at", false, std::nullopt}};
  read.limit = std::clamp<std::int64_t>(limit && limit->is_number_integer() ? limit->get<std::int64_t>() : 200, 1, 1000);
  Json out = Json::array();
  for (const auto& report : reportQuery(backend, read)) out.push_back(reportRow(backend, report));
  return out;
}

Json reviewReport(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  constexpr const char* kName = "plant_report_review";
  constexpr const char* kHint = "Call it with p_report_id, p_approve, p_fields and p_note.";
  requireReviewer(backend, caller, kName);
  const Json& reportId = reportParam(params, kName, "p_report_id", kHint);
  const Json& approve = reportParam(params, kName, "p_approve", kHint);
  const Json* fields = field(params, "p_fields");
  const Json* note = field(params, "p_note");
  if (!approve.is_boolean()) throw BackendException::service(400, "22023", "p_approve must be true or false");
  QuerySpec read;
  read.table = "plant_reports";
  read.filters = {Filter::where("id", FilterOp::eq, reportId)};
  read.shape = QuerySpec::Shape::maybeSingle;
  const Json report = reportQuery(backend, read);
  if (!report.is_object()) throw BackendException::service(404, "P0002", "REPORT_NOT_FOUND: no report " + reportId.dump());
  if (report["status"] != "open") refuseReport("ALREADY_REVIEWED", "the report is " + report["status"].get<std::string>());
  Json applied = Json::array();
  if (approve.get<bool>()) {
    const Json chosen = fields && fields->is_array() ? *fields : changeKeys(report["changes"]);
    applied = applyReportChanges(backend, report["plant_id"], report["changes"], chosen);
  }
  closeReport(backend, reportId, approve.get<bool>() ? "approved" : "rejected", applied, caller,
              note ? *note : Json());
  return applied;
}

Json reviewerRows(EmbeddedBackend& backend, const Json& userIds) {
  Json out = Json::array();
  for (const auto& id : userIds) {
    const auto user = catalogueUserRow(backend, id.get<std::string>());
    out.push_back({{"user_id", id},
                   {"nickname", user ? user->value("nickname", Json("")) : Json("")},
                   {"rank_index", userRank(user)}});
  }
  return out;
}

Json listReviewers(EmbeddedBackend& backend, const CallContext& caller, const Json&) {
  requireEditor(backend, caller, "plant_report_reviewers_list");
  QuerySpec read;
  read.table = "plant_report_reviewers";
  read.filters = {Filter::where("allowed", FilterOp::is, true)};
  read.orders = {OrderSpec{"user_id", true, std::nullopt}};
  Json ids = Json::array();
  for (const auto& row : reportQuery(backend, read)) ids.push_back(row["user_id"]);
  return reviewerRows(backend, ids);
}

Json reportSettings(EmbeddedBackend& backend, const CallContext& caller, const Json&) {
  requireEditor(backend, caller, "plant_report_settings");
  const std::int64_t minRank = minReviewRank(backend);
  std::int64_t atOrAbove = 0;
  if (const TableDef* users = backend.table("users"); users && users->column("rank_index")) {
    QuerySpec count;
    count.table = "users";
    count.columns = "id";
    count.filters = {Filter::where("rank_index", FilterOp::gte, minRank)};
    atOrAbove = static_cast<std::int64_t>(reportQuery(backend, count).size());
  }
  return {{"min_rank", minRank}, {"users_at_or_above", atOrAbove}};
}

Json setMinRank(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireEditor(backend, caller, "plant_report_set_min_rank");
  const Json& rank = reportParam(params, "plant_report_set_min_rank", "p_rank", "Call it with p_rank.");
  if (!rank.is_number_integer() || rank.get<std::int64_t>() < 1 || rank.get<std::int64_t>() > 17)
    throw BackendException::service(400, "22023", "p_rank must be a rank from 1 to 17");
  QuerySpec write;
  write.table = "plant_report_settings";
  write.action = QuerySpec::Action::upsert;
  write.values = {{"id", 1}, {"min_rank", rank}};
  reportQuery(backend, write);
  return nullptr;
}

Json setReviewer(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  constexpr const char* kHint = "Call it with p_user_id and p_allowed.";
  requireEditor(backend, caller, "plant_report_reviewer_set");
  const auto userId = catalogueTextParam(params, "p_user_id");
  const Json& allowed = reportParam(params, "plant_report_reviewer_set", "p_allowed", kHint);
  if (!userId) refuseCatalogueCall("plant_report_reviewer_set", kHint);
  if (!allowed.is_boolean()) throw BackendException::service(400, "22023", "p_allowed must be true or false");
  QuerySpec write;
  write.table = "plant_report_reviewers";
  write.action = QuerySpec::Action::upsert;
  write.values = {{"user_id", *userId}, {"allowed", allowed}, {"updated_at", backend.nowText()}};
  reportQuery(backend, write);
  return nullptr;
}

Json searchUsersByNick(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireEditor(backend, caller, "admin_search_users_by_nick");
  const std::string prefix = catalogueTextParam(params, "p_prefix").value_or("");
  const TableDef* users = backend.table("users");
  if (prefix.empty() || !users || !users->column("nickname")) return Json::array();
  const std::string pattern = likeLiteral(prefix);  // the prefix taken literally
  QuerySpec read;
  read.table = "users";
  read.columns = "id";
  read.filters = {Filter::where("nickname", FilterOp::ilike, pattern + "%")};
  read.orders = {OrderSpec{"nickname", true, std::nullopt}};
  read.limit = 20;
  Json ids = Json::array();
  for (const auto& row : reportQuery(backend, read)) ids.push_back(row["id"]);
  return reviewerRows(backend, ids);
}

Json openReportCount(EmbeddedBackend& backend, const CallContext& caller, const Json&) {
  requireCatalogueSession(caller, "plant_reports_open_count");
  if (!isReportReviewer(backend, caller)) return 0;  // the badge shows only to reviewers
  QuerySpec read;
  read.table = "plant_reports";
  read.columns = "id";
  read.filters = {Filter::where("status", FilterOp::eq, "open")};
  return reportQuery(backend, read).size();
}

Json canReviewReports(EmbeddedBackend& backend, const CallContext& caller, const Json&) {
  requireCatalogueSession(caller, "can_review_plant_reports");
  return isReportReviewer(backend, caller);
}

}  // namespace

void declarePlantReportProcedures(EmbeddedBackend& backend) {
  backend.declareTable(TableDef("plant_reports")
                           .key("id", ColumnType::uuid, ColumnDef::Default::uuid)
                           .ref("plant_id", ColumnType::integer, "plants")
                           .required()
                           .col("user_id", ColumnType::uuid)
                           .required()
                           .col("category", ColumnType::text, ColumnDef::Default::value, "other")
                           .col("changes", ColumnType::json, ColumnDef::Default::value, Json::object())
                           .col("comment", ColumnType::text)
                           .col("language_code", ColumnType::text, ColumnDef::Default::value, "de")
                           .col("status", ColumnType::text, ColumnDef::Default::value, "open")
                           .col("applied_fields", ColumnType::json, ColumnDef::Default::value, Json::array())
                           .col("reviewer_id", ColumnType::uuid)
                           .col("reviewed_at", ColumnType::timestamp)
                           .col("review_note", ColumnType::text)
                           .col("created_at", ColumnType::timestamp, ColumnDef::Default::now));
  backend.declareTable(TableDef("plant_report_settings")
                           .key("id", ColumnType::integer, ColumnDef::Default::none)
                           .col("min_rank", ColumnType::integer, ColumnDef::Default::value, kDefaultMinReviewRank));
  backend.declareTable(TableDef("plant_report_reviewers")
                           .key("user_id", ColumnType::uuid, ColumnDef::Default::none)
                           .col("allowed", ColumnType::boolean, ColumnDef::Default::value, true)
                           .col("updated_at", ColumnType::timestamp, ColumnDef::Default::now));
  backend.registerRpc("plant_report_submit", submitReport);
  backend.registerRpc("plant_reports_list", listReports);
  backend.registerRpc("plant_report_review", reviewReport);
  backend.registerRpc("plant_report_reviewers_list", listReviewers);
  backend.registerRpc("plant_report_settings", reportSettings);
  backend.registerRpc("plant_report_set_min_rank", setMinRank);
  backend.registerRpc("plant_report_reviewer_set", setReviewer);
  backend.registerRpc("admin_search_users_by_nick", searchUsersByNick);
  backend.registerRpc("plant_reports_open_count", openReportCount);
  backend.registerRpc("can_review_plant_reports", canReviewReports);
}

}  // namespace grv
