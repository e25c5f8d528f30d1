#include "app/3_domain/usecases/report_usecases.h"

namespace grv {

void AddReportUseCase::call(UserContentReport report, Completion<Result<ReportDone, ReportFailure>> done) const {
  if (auto message = report.getValidationError()) {
    done(fail(ReportFailure::validation(*message)));
    return;
  }
  auto repository = repository_;
  repository->hasUserReportedContent(
      report.userId, report.contentType, report.contentId,
      [repository, report, done = std::move(done)](Result<bool, ReportFailure> reported) mutable {
        if (!reported) return done(fail(reported.error()));
        if (*reported) return done(fail(ReportFailure::duplicate("You have already reported this content")));
        repository->addReport(std::move(report), std::move(done));
      });
}

void UpdateReportStatusUseCase::call(std::int64_t reportId, std::string status,
                                     Completion<Result<ReportDone, ReportFailure>> done) const {
  if (reportId < 1) return done(fail(ReportFailure::validation("Report ID must be greater than 0")));
  if (status.empty()) return done(fail(ReportFailure::validation("Status cannot be empty")));
  if (status != "pending" && status != "reviewed" && status != "resolved" && status != "dismissed")
    return done(fail(
        ReportFailure::validation("Invalid status. Must be one of: pending, reviewed, resolved, dismissed")));
  repository_->updateReportStatus(reportId, std::move(status), std::move(done));
}

void GetAllReportsUseCase::call(int limit,
                                Completion<Result<std::vector<UserContentReport>, ReportFailure>> done) const {
  if (limit < 1 || limit > 100) return done(fail(ReportFailure::validation("Limit must be between 1 and 100")));
  repository_->getAllReports(limit, std::move(done));
}

}  // namespace grv
