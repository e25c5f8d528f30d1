#include "app/4_infrastructure/repositories/plant_report_repository_supabase_impl.h"

#include <charconv>
#include <stdexcept>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"
#include "app/utils/network_error_classifier.h"
#include "app/utils/timeout_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// A number truncated; anything else read from its text as a decimal integer; 0 when that fails.
std::int64_t reportInt(const Json* value) {
  if (!value || value->is_null()) return 0;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (value->is_number()) return truncateToInt64(value->get<double>()).value_or(0);
  const std::string t = MapReader::textFormOf(*value);
  std::int64_t out = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && end == t.data() + t.size() && !t.empty() ? out : 0;
}

std::optional<std::string> reportOptText(const Json& row, const char* key) {
  const Json* v = field(row, key);
  return v && v->is_string() ? std::optional<std::string>(v->get<std::string>()) : std::nullopt;
}

std::optional<DateTime> reportTime(const Json& row, const char* key) {
  const auto text = reportOptText(row, key);
  if (!text) return std::nullopt;
  auto t = DateTime::parse(*text);
  if (!t) return std::nullopt;
  return t->toLocal();
}

PlantReportUser reportUserFromRow(const Json& row) {
  PlantReportUser u;
  u.userId = MapReader(row).textForm("user_id", "");
  u.nickname = reportOptText(row, "nickname").value_or("");
  u.rankIndex = reportInt(field(row, "rank_index"));
  return u;
}

std::vector<PlantReportUser> reportUsersFrom(const Json& rows) {
  std::vector<PlantReportUser> out;
  if (rows.is_array())
    for (const auto& row : rows) out.push_back(reportUserFromRow(row));
  return out;
}

// A plain value (number, flag, text, null) unchanged; anything else as its text.
Json reportChangeValue(const std::optional<Json>& v) {
  if (!v || v->is_null()) return nullptr;
  if (v->is_number() || v->is_boolean() || v->is_string()) return *v;
  return MapReader::textFormOf(*v);
}

}  // namespace

PlantReportFailure mapPlantReportError(const std::exception_ptr& error, const std::string& label) {
  using Kind = PlantReportFailure::Kind;
  const std::string text = errorText(error);
  bool timedOut = false;
  std::optional<std::string> code;
  try {
    if (error) std::rethrow_exception(error);
  } catch (const TimeoutException&) {
    timedOut = true;
  } catch (const BackendException& e) {
    timedOut = e.kind() == BackendException::Kind::timeout || e.kind() == BackendException::Kind::network;
    code = e.code();
  } catch (...) {
  }
  if (timedOut || isNetworkError(error)) return PlantReportFailure(Kind::PlantReportNetworkFailure, label + ": " + text);
  if (text::contains(text, "RATE_LIMIT")) return PlantReportFailure(Kind::PlantReportRateLimitFailure, label);
  if (text::contains(text, "EMPTY_REPORT")) return PlantReportFailure(Kind::PlantReportEmptyFailure, label);
  if (text::contains(text, "ALREADY_REVIEWED")) return PlantReportFailure(Kind::PlantReportAlreadyReviewedFailure, label);
  if (text::contains(text, "NOT_ALLOWED") || code == "42501")
    return PlantReportFailure(Kind::PlantReportNotAllowedFailure, label + ": " + text);
  return PlantReportFailure(Kind::PlantReportUnknownFailure, label + ": " + text);
}

PlantReport plantReportFromRow(const Json& row) {
  PlantReport r;
  if (!row.is_object()) throw std::runtime_error("a report row is " + kindName(row) + ", not a map");
  r.id = MapReader(row).textForm("id", "");
  r.plantNameCommon = reportOptText(row, "name_common").value_or("");
  r.plantNameLatin = reportOptText(row, "name_latin").value_or("");
  r.reporterNickname = reportOptText(row, "reporter_nick");
  r.reporterRankIndex = reportInt(field(row, "reporter_rank"));
  r.languageCode = reportOptText(row, "language_code").value_or("de");
  r.category = PlantReportCategoryX::fromCode(reportOptText(row, "category"));
  if (const Json* changes = field(row, "changes")) r.changes = PlantReportChange::listFromMap(*changes);
  r.comment = reportOptText(row, "comment");
  r.status = PlantReportStatusX::fromCode(reportOptText(row, "status"));
  if (const Json* applied = field(row, "applied_fields"); applied && !applied->is_null()) {
    if (!applied->is_array()) throw std::runtime_error("applied_fields is " + kindName(*applied) + ", not a list");
    for (const auto& f : *applied) r.appliedFields.push_back(MapReader::textFormOf(f));
  }
  r.reviewerNickname = reportOptText(row, "reviewer_nick");
  r.reviewedAt = reportTime(row, "reviewed_at");
  r.reviewNote = reportOptText(row, "review_note");
  r.createdAt = reportTime(row, "created_at").value_or(DateTime::now());
  return r;
}

PlantReportRepositorySupabaseImpl::PlantReportRepositorySupabaseImpl(std::shared_ptr<BackendClient> client,
                                                                     Scheduler* sched)
    : client_(std::move(client)), scheduler_(sched) {}

Task<Json> PlantReportRepositorySupabaseImpl::callBounded(std::string label, std::string procedure, Json params) {
  auto self = shared_from_this();
  Task<Json> request = client_->rpc(std::move(procedure), std::move(params));
  std::function<Task<Json>()> noFallback;  // past the limit the call fails
  Json answer = co_await timeoutGuard<Json>(std::move(request), kCallTimeLimit, "PlantReport." + label,
                                            std::move(noFallback), scheduler_);
  co_return answer;
}

namespace {

// Calls the procedure within the time limit and hands the read answer to the completion; a
// failed call, or a read that throws, becomes the mapped failure (logged: network failures at
// debug level, the others as errors).
template <class T, class Read>
void completeReportCall(std::shared_ptr<PlantReportRepositorySupabaseImpl> self, std::string label,
                        std::string procedure, Json params, Read read, Completion<PlantReportResult<T>> done) {
  spawnFn([self = std::move(self), label = std::move(label), procedure = std::move(procedure),
           params = std::move(params), read = std::move(read), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      Json answer = co_await self->callBounded(label, procedure, params);
      if constexpr (std::is_void_v<T>) {
        read(answer);
        done(PlantReportResult<void>());
      } else {
        done(read(answer));
      }
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    PlantReportFailure failure = mapPlantReportError(error, label);
    if (failure.kind() == PlantReportFailure::Kind::PlantReportNetworkFailure)
      logger().debug("PlantReport: " + label + " failed (network)");
    else
      logger().error("PlantReport: " + label + " failed", errorText(error));
    done(fail(std::move(failure)));
  });
}

}  // namespace

void PlantReportRepositorySupabaseImpl::submit(PlantReportCategory category, std::vector<PlantReportChange> changes,
                                               std::optional<std::string> comment, std::string languageCode,
                                               std::int64_t plantId,
                                               Completion<PlantReportResult<PlantReportSubmitResult>> done) {
  Json changeMap = Json::object();
  for (const auto& c : changes)  // a later change of the same field wins
    changeMap[c.field] = Json{{"old", reportChangeValue(c.oldValue)}, {"new", reportChangeValue(c.newValue)}};
  const std::size_t count = changeMap.size();
  Json params = {{"p_plant_id", plantId},
                 {"p_category", std::string(PlantReportCategoryX::code(category))},
                 {"p_changes", std::move(changeMap)},
                 {"p_comment", comment ? Json(*comment) : Json()},
                 {"p_language", languageCode}};
  auto read = [plantId, count](const Json& answer) {
    if (!answer.is_object()) throw std::runtime_error("plant_report_submit answered " + kindName(answer));
    PlantReportSubmitResult result;
    result.reportId = MapReader(answer).textForm("id", "");
    result.approved = answer.value("status", Json()) == Json("approved");
    logger().debug("PlantReport: submitted plant " + std::to_string(plantId) + " with " + std::to_string(count) +
                   " changes, status " + MapReader(answer).textForm("status"));
    return result;
  };
  completeReportCall<PlantReportSubmitResult>(shared_from_this(), "submit", "plant_report_submit", std::move(params),
                                              std::move(read), std::move(done));
}

void PlantReportRepositorySupabaseImpl::list(std::optional<PlantReportStatus> status,
                                             Completion<PlantReportResult<std::vector<PlantReport>>> done) {
  Json params = {{"p_status", status ? std::string(PlantReportStatusX::code(*status)) : std::string("all")},
                 {"p_limit", kListLimit}};
  auto read = [](const Json& rows) {
    std::vector<PlantReport> out;
    if (rows.is_array())
      for (const auto& row : rows) out.push_back(plantReportFromRow(row));
    return out;
  };
  completeReportCall<std::vector<PlantReport>>(shared_from_this(), "list", "plant_reports_list", std::move(params),
                                               std::move(read), std::move(done));
}

void PlantReportRepositorySupabaseImpl::review(bool approve, std::vector<std::string> fields,
                                               std::optional<std::string> note, std::string reportId,
                                               Completion<PlantReportResult<std::vector<std::string>>> done) {
  Json params = {{"p_report_id", reportId},
                 {"p_approve", approve},
                 {"p_fields", fields},
                 {"p_note", note ? Json(*note) : Json()}};
  auto read = [](const Json& answer) {
    std::vector<std::string> applied;
    if (answer.is_array())
      for (const auto& f : answer) applied.push_back(MapReader::textFormOf(f));
    return applied;
  };
  completeReportCall<std::vector<std::string>>(shared_from_this(), "review", "plant_report_review", std::move(params),
                                               std::move(read), std::move(done));
}

void PlantReportRepositorySupabaseImpl::reviewers(Completion<PlantReportResult<std::vector<PlantReportUser>>> done) {
  completeReportCall<std::vector<PlantReportUser>>(shared_from_this(), "reviewers", "plant_report_reviewers_list",
                                                   Json::object(), reportUsersFrom, std::move(done));
}

void PlantReportRepositorySupabaseImpl::settings(Completion<PlantReportResult<PlantReportSettings>> done) {
  auto read = [](const Json& answer) {
    PlantReportSettings s;
    if (answer.is_object()) {
      s.minRank = reportInt(field(answer, "min_rank"));
      s.usersAtOrAbove = reportInt(field(answer, "users_at_or_above"));
    }
    return s;
  };
  completeReportCall<PlantReportSettings>(shared_from_this(), "settings", "plant_report_settings", Json::object(),
                                          std::move(read), std::move(done));
}

void PlantReportRepositorySupabaseImpl::setMinRank(std::int64_t rank, Completion<PlantReportResult<void>> done) {
  Json params = {{"p_rank", rank}};
  completeReportCall<void>(shared_from_this(), "setMinRank", "plant_report_set_min_rank", std::move(params),
                           [](const Json&) {}, std::move(done));
}

void PlantReportRepositorySupabaseImpl::setReviewer(std::string userId, bool allowed,
                                                    Completion<PlantReportResult<void>> done) {
  Json params = {{"p_user_id", userId}, {"p_allowed", allowed}};
  completeReportCall<void>(shared_from_this(), "setReviewer", "plant_report_reviewer_set", std::move(params),
                           [](const Json&) {}, std::move(done));
}

void PlantReportRepositorySupabaseImpl::searchUsers(std::string nicknamePrefix,
                                                    Completion<PlantReportResult<std::vector<PlantReportUser>>> done) {
  Json params = {{"p_prefix", nicknamePrefix}};
  completeReportCall<std::vector<PlantReportUser>>(shared_from_this(), "searchUsers", "admin_search_users_by_nick",
                                                   std::move(params), reportUsersFrom, std::move(done));
}

void PlantReportRepositorySupabaseImpl::openCount(Completion<std::int64_t> done) {
  spawnFn([self = shared_from_this(), done = std::move(done)]() -> Task<void> {
    std::int64_t count = 0;
    try {
      Json answer = co_await self->callBounded("openCount", "plant_reports_open_count", Json::object());
      count = reportInt(&answer);
    } catch (...) {
      logger().debug("PlantReport: openCount failed: " + errorText(std::current_exception()));
    }
    done(count);
  });
}

void PlantReportRepositorySupabaseImpl::canReview(Completion<bool> done) {
  spawnFn([self = shared_from_this(), done = std::move(done)]() -> Task<void> {
    bool allowed = false;
    try {
      Json answer = co_await self->callBounded("canReview", "can_review_plant_reports", Json::object());
      allowed = answer.is_boolean() && answer.get<bool>();
    } catch (...) {
      logger().debug("PlantReport: canReview failed: " + errorText(std::current_exception()));
    }
    done(allowed);
  });
}

}  // namespace grv
