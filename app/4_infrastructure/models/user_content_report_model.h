#pragma once
// The backend row of a user content report (table "usercontent_reports"), read strictly: the
// texts and the creation time are required, "id" may come as a number or as a text of digits
// (anything else reads as none), a missing "report_status" reads as "pending".
#include <cstdint>
#include <optional>
#include <string>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/usercontent_report.h"
#include "platform/json/json_fwd.h"
#include "platform/time/date_time.h"

namespace grv {

struct UserContentReportModel {
  std::optional<std::int64_t> id;
  std::string userId;
  std::string targetUserId;
  std::string contentType;
  std::string contentId;
  std::string reason;
  DateTime createdAt;
  std::optional<std::string> additionalDetails;
  std::string reportStatus = "pending";

  static ParseResult<UserContentReportModel> fromJson(const Json& row);
  static UserContentReportModel fromEntity(const UserContentReport& report);
  // user_id, target_user_id, content_type, content_id, reason, created_at (UTC), report_status,
  // then id and additional_details when present.
  Json toJson() const;
  UserContentReport toEntity() const;
};

}  // namespace grv
