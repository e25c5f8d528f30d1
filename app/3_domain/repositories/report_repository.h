#pragma once
// ReportRepository: where user content reports are stored and settled.
#include <cstdint>
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/report_failures.h"
#include "app/3_domain/entities/usercontent_report.h"
#include "platform/result/result.h"

namespace grv {

struct ReportDone {
  bool operator==(const ReportDone&) const = default;
};

class ReportRepository {
 public:
  virtual ~ReportRepository() = default;
  // Stores the report and raises the reported user's report count by one.
  virtual void addReport(UserContentReport report, Completion<Result<ReportDone, ReportFailure>> done) = 0;
  virtual void hasUserReportedContent(std::string userId, std::string contentType, std::string contentId,
                                      Completion<Result<bool, ReportFailure>> done) = 0;
  virtual void updateReportStatus(std::int64_t reportId, std::string status,
                                  Completion<Result<ReportDone, ReportFailure>> done) = 0;
  // The newest reports first.
  virtual void getAllReports(int limit, Completion<Result<std::vector<UserContentReport>, ReportFailure>> done) = 0;
};

}  // namespace grv
