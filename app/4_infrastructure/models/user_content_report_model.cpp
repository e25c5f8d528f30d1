#include "app/4_infrastructure/models/user_content_report_model.h"

#include <charconv>

#include "app/3_domain/core/map_reader.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "platform/json/json.h"

namespace grv {

namespace {

// A whole number, or a text of digits read as one; none for anything else.
std::optional<std::int64_t> reportIdOf(const Json* value) {
  if (!value) return std::nullopt;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (!value->is_string()) return std::nullopt;
  const std::string text = value->get<std::string>();
  std::int64_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return id;
}

}  // namespace

ParseResult<UserContentReportModel> UserContentReportModel::fromJson(const Json& row) {
  MapReader r(row);
  UserContentReportModel m;
  m.id = reportIdOf(r.at("id"));
  m.userId = r.requiredText("user_id");
  m.targetUserId = r.requiredText("target_user_id");
  m.contentType = r.requiredText("content_type");
  m.contentId = r.requiredText("content_id");
  m.reason = r.requiredText("reason");
  m.createdAt = r.requiredDate("created_at");
  const Json* details = r.at("additional_details");
  if (details && !details->is_null()) m.additionalDetails = r.optText("additional_details");
  const Json* status = r.at("report_status");
  if (status && !status->is_null()) m.reportStatus = r.text("report_status");
  if (r.failed()) return fail(r.failure());
  return m;
}

UserContentReportModel UserContentReportModel::fromEntity(const UserContentReport& report) {
  UserContentReportModel m;
  m.id = report.id;
  m.userId = report.userId;
  m.targetUserId = report.targetUserId;
  m.contentType = report.contentType;
  m.contentId = report.contentId;
  m.reason = report.reason;
  m.createdAt = report.createdAt;
  m.additionalDetails = report.additionalDetails;
  m.reportStatus = report.status;
  return m;
}

Json UserContentReportModel::toJson() const {
  Json m = Json::object();
  m["user_id"] = userId;
  m["target_user_id"] = targetUserId;
  m["content_type"] = contentType;
  m["content_id"] = contentId;
  m["reason"] = reason;
  m["created_at"] = db::DbTime::iso(createdAt);
  m["report_status"] = reportStatus;
  if (id) m["id"] = *id;
  if (additionalDetails) m["additional_details"] = *additionalDetails;
  return m;
}

UserContentReport UserContentReportModel::toEntity() const {
  UserContentReport report;
  report.id = id;
  report.userId = userId;
  report.targetUserId = targetUserId;
  report.contentType = contentType;
  report.contentId = contentId;
  report.reason = reason;
  report.createdAt = createdAt;
  report.additionalDetails = additionalDetails;
  report.status = reportStatus;
  return report;
}

}  // namespace grv
