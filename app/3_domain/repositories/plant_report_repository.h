#pragma once
// Plant data reports: users propose changes of a catalogue plant; reviewers approve them
// (choosing the fields to apply) or reject them. Who reviews is the backend's rule (plant
// editors, users whose rank reaches the configured minimum, users allowed one by one); a
// reviewer's own report is applied at once and comes back approved. Every answer comes through
// a completion, called once on the loop.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/plant_report_failures.h"
#include "app/3_domain/entities/plant_report.h"
#include "platform/result/result.h"

namespace grv {

struct PlantReportSubmitResult {
  std::string reportId;
  bool approved = false;  // the backend applied the report at once
  bool operator==(const PlantReportSubmitResult&) const = default;
};

struct PlantReportUser {
  std::string userId;
  std::string nickname;
  std::int64_t rankIndex = 0;
  bool operator==(const PlantReportUser&) const = default;
};

struct PlantReportSettings {
  std::int64_t minRank = 0;       // a rank index of the ladder (1 to 16); 17: only allowed users
  std::int64_t usersAtOrAbove = 0;
  bool operator==(const PlantReportSettings&) const = default;
};

template <class T>
using PlantReportResult = Result<T, PlantReportFailure>;

class PlantReportRepository {
 public:
  virtual ~PlantReportRepository() = default;
  // A later change of the same field replaces an earlier one.
  virtual void submit(PlantReportCategory category, std::vector<PlantReportChange> changes,
                      std::optional<std::string> comment, std::string languageCode, std::int64_t plantId,
                      Completion<PlantReportResult<PlantReportSubmitResult>> done) = 0;
  // The reports of one status (none: all), at most 200.
  virtual void list(std::optional<PlantReportStatus> status, Completion<PlantReportResult<std::vector<PlantReport>>> done) = 0;
  // The field keys the approval applied (none for a rejection).
  virtual void review(bool approve, std::vector<std::string> fields, std::optional<std::string> note,
                      std::string reportId, Completion<PlantReportResult<std::vector<std::string>>> done) = 0;
  virtual void reviewers(Completion<PlantReportResult<std::vector<PlantReportUser>>> done) = 0;
  virtual void settings(Completion<PlantReportResult<PlantReportSettings>> done) = 0;
  virtual void setMinRank(std::int64_t rank, Completion<PlantReportResult<void>> done) = 0;
  virtual void setReviewer(std::string userId, bool allowed, Completion<PlantReportResult<void>> done) = 0;
  virtual void searchUsers(std::string nicknamePrefix, Completion<PlantReportResult<std::vector<PlantReportUser>>> done) = 0;
  // The number of open reports for the badge; 0 on any error.
  virtual void openCount(Completion<std::int64_t> done) = 0;
  // Whether the signed-in user reviews reports; false on any error.
  virtual void canReview(Completion<bool> done) = 0;
};

}  // namespace grv
