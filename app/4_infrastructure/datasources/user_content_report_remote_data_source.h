#pragma once
// User content reports on the backend (table "usercontent_reports"). Every operation throws a
// ReportFailureError: "Report already exists" (duplicate) when the table's unique rule refuses
// an insert, otherwise a database failure whose message starts with the operation's prefix.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/3_domain/core/failures/report_failures.h"
#include "app/4_infrastructure/models/user_content_report_model.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;

// A report failure thrown through a coroutine.
class ReportFailureError : public std::runtime_error {
 public:
  explicit ReportFailureError(ReportFailure failure)
      : std::runtime_error(failure.toString()), failure_(std::move(failure)) {}
  const ReportFailure& failure() const { return failure_; }

 private:
  ReportFailure failure_;
};

class UserContentReportRemoteDataSource {
 public:
  explicit UserContentReportRemoteDataSource(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

  Task<void> addReport(UserContentReportModel report);
  // Whether the user has a report of that content; several rows are a database failure.
  Task<bool> hasUserReportedContent(std::string userId, std::string contentType, std::string contentId);
  // Newest first; one unreadable row fails the list.
  Task<std::vector<UserContentReportModel>> getAllReports(int limit);
  Task<void> updateReportStatus(std::int64_t reportId, std::string status);

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv
