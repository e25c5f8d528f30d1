#pragma once
// ReportRepository over the backend: every outcome is a ReportFailure or the value. Filing a
// report also raises the reported user's "report_count" (read, then written plus one, through
// the user repository); a failure there is logged and the report stays filed.
#include <memory>

#include "app/3_domain/repositories/report_repository.h"
#include "platform/async/task.h"

namespace grv {

class UserContentReportRemoteDataSource;
class UserRepository;

class UserContentReportRepositorySupabaseImpl final
    : public ReportRepository,
      public std::enable_shared_from_this<UserContentReportRepositorySupabaseImpl> {
 public:
  // `users` may be empty: no counter is raised then.
  UserContentReportRepositorySupabaseImpl(std::shared_ptr<UserContentReportRemoteDataSource> source,
                                          std::shared_ptr<UserRepository> users);

  void addReport(UserContentReport report, Completion<Result<ReportDone, ReportFailure>> done) override;
  void hasUserReportedContent(std::string userId, std::string contentType, std::string contentId,
                              Completion<Result<bool, ReportFailure>> done) override;
  void updateReportStatus(std::int64_t reportId, std::string status,
                          Completion<Result<ReportDone, ReportFailure>> done) override;
  void getAllReports(int limit, Completion<Result<std::vector<UserContentReport>, ReportFailure>> done) override;

 private:
  Task<Result<ReportDone, ReportFailure>> add(UserContentReport report);
  Task<void> incrementUserReportCount(std::string targetUserId);

  std::shared_ptr<UserContentReportRemoteDataSource> source_;
  std::shared_ptr<UserRepository> users_;
};

}  // namespace grv
