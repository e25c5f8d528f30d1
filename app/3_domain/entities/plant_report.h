#pragma once
// Change reports on catalogue plants: what a user proposes to change, and the review.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

enum class PlantReportStatus { open, approved, rejected };
struct PlantReportStatusX {
  static std::string_view code(PlantReportStatus status);
  // The first status whose code equals the text exactly; open for anything else.
  static PlantReportStatus fromCode(const std::optional<std::string>& code);
};

enum class PlantReportCategory { basics, location, usage, texts, photo, other };
struct PlantReportCategoryX {
  static std::string_view code(PlantReportCategory category);
  static std::string labelKey(PlantReportCategory category);
  // The category whose code equals the text exactly; other for anything else.
  static PlantReportCategory fromCode(const std::optional<std::string>& code);
};

struct PlantReportChange {
  std::string field;
  std::optional<Json> oldValue;
  std::optional<Json> newValue;
  // From a report row's map of field key -> {"old", "new"}; a value that is no map has neither.
  static std::vector<PlantReportChange> listFromMap(const Json& changes);
  bool operator==(const PlantReportChange&) const = default;
};

struct PlantReport {
  std::string id;
  std::string plantNameCommon;
  std::string plantNameLatin;
  std::optional<std::string> reporterNickname;
  std::int64_t reporterRankIndex = 0;
  std::string languageCode = "de";
  PlantReportCategory category = PlantReportCategory::other;
  std::vector<PlantReportChange> changes;
  std::optional<std::string> comment;
  PlantReportStatus status = PlantReportStatus::open;
  std::vector<std::string> appliedFields;
  std::optional<std::string> reviewerNickname;
  std::optional<DateTime> reviewedAt;
  std::optional<std::string> reviewNote;
  DateTime createdAt;
  bool operator==(const PlantReport&) const = default;
};

}  // namespace grv
