#pragma once
// The use cases between the report state holder and the report repository. Validation failures
// are returned as values; repository failures pass through unchanged.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/3_domain/repositories/report_repository.h"

namespace grv {

class AddReportUseCase {
 public:
  explicit AddReportUseCase(std::shared_ptr<ReportRepository> repository) : repository_(std::move(repository)) {}
  void call(UserContentReport report, Completion<Result<ReportDone, ReportFailure>> done) const;

 private:
  std::shared_ptr<ReportRepository> repository_;
};

class UpdateReportStatusUseCase {
 public:
  explicit UpdateReportStatusUseCase(std::shared_ptr<ReportRepository> repository)
      : repository_(std::move(repository)) {}
  void call(std::int64_t reportId, std::string status, Completion<Result<ReportDone, ReportFailure>> done) const;

 private:
  std::shared_ptr<ReportRepository> repository_;
};

class GetAllReportsUseCase {
 public:
  explicit GetAllReportsUseCase(std::shared_ptr<ReportRepository> repository) : repository_(std::move(repository)) {}
  void call(Completion<Result<std::vector<UserContentReport>, ReportFailure>> done) const { call(10, std::move(done)); }
  void call(int limit, Completion<Result<std::vector<UserContentReport>, ReportFailure>> done) const;

 private:
  std::shared_ptr<ReportRepository> repository_;
};

// Registered with the others; no operation of theirs is used yet.
class CheckUserReportStatusUseCase {
 public:
  explicit CheckUserReportStatusUseCase(std::shared_ptr<ReportRepository> repository)
      : repository_(std::move(repository)) {}

 private:
  std::shared_ptr<ReportRepository> repository_;
};
class GetUserReportCountUseCase {
 public:
  explicit GetUserReportCountUseCase(std::shared_ptr<ReportRepository> repository)
      : repository_(std::move(repository)) {}

 private:
  std::shared_ptr<ReportRepository> repository_;
};
class GetReportsForContentUseCase {
 public:
  explicit GetReportsForContentUseCase(std::shared_ptr<ReportRepository> repository)
      : repository_(std::move(repository)) {}

 private:
  std::shared_ptr<ReportRepository> repository_;
};

}  // namespace grv
