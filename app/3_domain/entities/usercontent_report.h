#pragma once
// UserContentReport: a user's report of another user's content, with its validation.
#include <cstdint>
#include <optional>
#include <string>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json_fwd.h"
#include "platform/time/date_time.h"

namespace grv {

struct UserContentReport {
  std::optional<std::int64_t> id;  // absent until stored
  std::string userId;
  std::string targetUserId;
  std::string contentType;  // "comment", "review", "message", "market_entry", ...
  std::string contentId;
  std::string reason;  // at most 500 characters
  DateTime createdAt;
  std::optional<std::string> additionalDetails;  // at most 1000 characters
  std::string status = "pending";               // "pending", "reviewed", "resolved", "dismissed"

  static ParseResult<UserContentReport> fromMap(const Json& map);
  Json toJson() const;
  // The first validation message that applies, or nullopt.
  std::optional<std::string> getValidationError() const;
  std::string toString() const;

  // Equal over id, reporter, target, content type and content id.
  bool operator==(const UserContentReport& o) const {
    return id == o.id && userId == o.userId && targetUserId == o.targetUserId && contentType == o.contentType &&
           contentId == o.contentId;
  }
  std::size_t hash() const;
};

}  // namespace grv
