#include "app/4_infrastructure/datasources/user_content_report_remote_data_source.h"

#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"

namespace grv {

namespace {

[[noreturn]] void throwReportDatabaseFailure(const char* prefix, const std::exception_ptr& error) {
  throw ReportFailureError(ReportFailure::database(prefix + errorText(error)));
}

}  // namespace

Task<void> UserContentReportRemoteDataSource::addReport(UserContentReportModel report) {
  auto client = client_;
  std::exception_ptr error;
  try {
    TableQuery q = client->from("usercontent_reports");
    q.insert(report.toJson());
    (void)co_await q.execute();
    co_return;
  } catch (...) {
    error = std::current_exception();
  }
  if (errorText(error).find("duplicate key") != std::string::npos)
    throw ReportFailureError(ReportFailure::duplicate("Report already exists"));
  throwReportDatabaseFailure("Failed to add report: ", error);
}

Task<bool> UserContentReportRemoteDataSource::hasUserReportedContent(std::string userId, std::string contentType,
                                                                     std::string contentId) {
  auto client = client_;
  std::exception_ptr error;
  try {
    TableQuery q = client->from("usercontent_reports");
    q.select("id").eq("user_id", userId).eq("content_type", contentType).eq("content_id", contentId);
    const Json row = co_await q.maybeSingle();
    co_return row.is_object();
  } catch (...) {
    error = std::current_exception();
  }
  throwReportDatabaseFailure("Failed to check user report status: ", error);
}

Task<std::vector<UserContentReportModel>> UserContentReportRemoteDataSource::getAllReports(int limit) {
  auto client = client_;
  std::exception_ptr error;
  try {
    TableQuery q = client->from("usercontent_reports");
    q.select("*").order("created_at", false).limit(limit);
    const Json rows = co_await q.execute();
    std::vector<UserContentReportModel> reports;
    for (const Json& row : rows) {
      auto model = UserContentReportModel::fromJson(row);
      if (!model) throw std::runtime_error("unreadable report row: " + model.error().message());
      reports.push_back(std::move(*model));
    }
    co_return reports;
  } catch (...) {
    error = std::current_exception();
  }
  throwReportDatabaseFailure("Failed to get all reports: ", error);
}

Task<void> UserContentReportRemoteDataSource::updateReportStatus(std::int64_t reportId, std::string status) {
  auto client = client_;
  std::exception_ptr error;
  try {
    TableQuery q = client->from("usercontent_reports");
    q.update(Json{{"report_status", status}}).eq("id", reportId);
    (void)co_await q.execute();
    co_return;
  } catch (...) {
    error = std::current_exception();
  }
  throwReportDatabaseFailure("Failed to update report status: ", error);
}

}  // namespace grv
