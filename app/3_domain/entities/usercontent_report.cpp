#include "app/3_domain/entities/usercontent_report.h"

#include <functional>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util_utf16.h"

namespace grv {

ParseResult<UserContentReport> UserContentReport::fromMap(const Json& map) {
  MapReader r(map);
  UserContentReport rep;
  rep.id = r.optIntTrunc("id");
  rep.userId = r.text("user_id");
  rep.targetUserId = r.text("target_user_id");
  rep.contentType = r.text("content_type");
  rep.contentId = r.textForm("content_id", "");
  rep.reason = r.text("reason");
  rep.createdAt = r.optDate("created_at").value_or(DateTime::now());
  rep.additionalDetails = r.optText("additional_details");
  rep.status = r.text("report_status", "pending");
  if (r.failed()) return fail(r.failure());
  return rep;
}

Json UserContentReport::toJson() const {
  Json m = Json::object();
  m["user_id"] = userId;
  m["target_user_id"] = targetUserId;
  m["content_type"] = contentType;
  m["content_id"] = contentId;
  m["reason"] = reason;
  m["created_at"] = createdAt.toIso8601String();
  m["report_status"] = status;
  if (id) m["id"] = *id;
  if (additionalDetails) m["additional_details"] = *additionalDetails;
  return m;
}

std::optional<std::string> UserContentReport::getValidationError() const {
  if (userId.empty()) return "User ID is required";
  if (targetUserId.empty()) return "Target user ID is required";
  if (contentType.empty()) return "Content type is required";
  if (contentId.empty()) return "Content ID is required";
  if (reason.empty()) return "Reason is required";
  if (userId == targetUserId) return "Cannot report yourself";
  if (text::utf16Length(reason) > 500) return "Reason cannot exceed 500 characters";
  if (additionalDetails && text::utf16Length(*additionalDetails) > 1000)
    return "Additional details cannot exceed 1000 characters";
  return std::nullopt;
}

std::string UserContentReport::toString() const {
  return "UserContentReport{id: " + (id ? std::to_string(*id) : std::string("null")) + ", userId: " + userId +
         ", targetUserId: " + targetUserId + ", contentType: " + contentType + ", contentId: " + contentId +
         ", reason: " + reason + ", createdAt: " + createdAt.toIso8601String() + ", status: " + status + "}";
}

std::size_t UserContentReport::hash() const {
  std::hash<std::string> h;
  std::size_t idHash = id ? std::hash<std::int64_t>{}(*id) : 0;
  return idHash ^ h(userId) ^ h(targetUserId) ^ h(contentType) ^ h(contentId);
}

}  // namespace grv
