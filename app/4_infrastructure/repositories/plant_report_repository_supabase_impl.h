#pragma once
// Plant data reports through the backend's report procedures. Each guarded call is bounded to
// 15 s and never throws: its error becomes a PlantReportFailure by the marker words the backend
// puts into its messages ("RATE_LIMIT", "EMPTY_REPORT", "ALREADY_REVIEWED", "NOT_ALLOWED" or the
// refusal code "42501"); no answer or a network failure is the network failure. Network failures
// are logged at debug level, all others as errors. The open count and the reviewer test answer 0
// and false on any error.
#include <exception>
#include <memory>
#include <string>

#include "app/3_domain/repositories/plant_report_repository.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/json/json_fwd.h"

namespace grv {

class BackendClient;

// The failure of a report call with this label (the first matching rule wins).
PlantReportFailure mapPlantReportError(const std::exception_ptr& error, const std::string& label);
// A report row of "plant_reports_list", read leniently; throws only when "applied_fields" is
// present and not a list.
PlantReport plantReportFromRow(const Json& row);

class PlantReportRepositorySupabaseImpl final
    : public PlantReportRepository,
      public std::enable_shared_from_this<PlantReportRepositorySupabaseImpl> {
 public:
  static constexpr Duration kCallTimeLimit = std::chrono::seconds(15);
  static constexpr std::int64_t kListLimit = 200;

  // `sched` times the calls (the app's scheduler when null).
  explicit PlantReportRepositorySupabaseImpl(std::shared_ptr<BackendClient> client, Scheduler* sched = nullptr);

  void submit(PlantReportCategory category, std::vector<PlantReportChange> changes, std::optional<std::string> comment,
              std::string languageCode, std::int64_t plantId,
              Completion<PlantReportResult<PlantReportSubmitResult>> done) override;
  void list(std::optional<PlantReportStatus> status, Completion<PlantReportResult<std::vector<PlantReport>>> done) override;
  void review(bool approve, std::vector<std::string> fields, std::optional<std::string> note, std::string reportId,
              Completion<PlantReportResult<std::vector<std::string>>> done) override;
  void reviewers(Completion<PlantReportResult<std::vector<PlantReportUser>>> done) override;
  void settings(Completion<PlantReportResult<PlantReportSettings>> done) override;
  void setMinRank(std::int64_t rank, Completion<PlantReportResult<void>> done) override;
  void setReviewer(std::string userId, bool allowed, Completion<PlantReportResult<void>> done) override;
  void searchUsers(std::string nicknamePrefix, Completion<PlantReportResult<std::vector<PlantReportUser>>> done) override;
  void openCount(Completion<std::int64_t> done) override;
  void canReview(Completion<bool> done) override;

  // The procedure's answer; throws on error or after the time limit.
  Task<Json> callBounded(std::string label, std::string procedure, Json params);

 private:

  std::shared_ptr<BackendClient> client_;
  Scheduler* scheduler_;
};

}  // namespace grv
