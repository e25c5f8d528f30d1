#include "app/4_infrastructure/repositories/user_content_report_repository_supabase_impl.h"

#include <functional>

#include "app/3_domain/repositories/user_repository.h"
#include "app/4_infrastructure/datasources/user_content_report_remote_data_source.h"
#include "app/utils/network_error_classifier.h"
#include "platform/async/completer.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// The report failure an error stands for: itself when it is one, else a database failure with
// the operation's prefix.
ReportFailure reportFailureOf(const std::exception_ptr& error, const char* prefix) {
  try {
    std::rethrow_exception(error);
  } catch (const ReportFailureError& e) {
    return e.failure();
  } catch (...) {
  }
  return ReportFailure::database(prefix + errorText(error));
}

struct ReportCountWrite {
  std::exception_ptr error;
};

}  // namespace

UserContentReportRepositorySupabaseImpl::UserContentReportRepositorySupabaseImpl(
    std::shared_ptr<UserContentReportRemoteDataSource> source, std::shared_ptr<UserRepository> users)
    : source_(std::move(source)), users_(std::move(users)) {}

void UserContentReportRepositorySupabaseImpl::addReport(UserContentReport report,
                                                        Completion<Result<ReportDone, ReportFailure>> done) {
  spawnFn([self = shared_from_this(), report = std::move(report), done = std::move(done)]() -> Task<void> {
    done(co_await self->add(report));
  });
}

Task<Result<ReportDone, ReportFailure>> UserContentReportRepositorySupabaseImpl::add(UserContentReport report) {
  auto self = shared_from_this();
  std::exception_ptr error;
  try {
    co_await source_->addReport(UserContentReportModel::fromEntity(report));
    co_await incrementUserReportCount(report.targetUserId);
    logger().debug("Report added successfully: " + report.toString());
    co_return ReportDone{};
  } catch (...) {
    error = std::current_exception();
  }
  logger().debug("Error adding report: " + errorText(error));
  co_return fail(reportFailureOf(error, "Failed to add report: "));
}

Task<void> UserContentReportRepositorySupabaseImpl::incrementUserReportCount(std::string targetUserId) {
  auto self = shared_from_this();
  auto users = users_;
  if (!users) co_return;
  try {
    std::function<void(Completion<std::optional<CustomUser>>)> read = [users, targetUserId](auto done) {
      users->getUserInformation(targetUserId, std::move(done));
    };
    const std::optional<CustomUser> user = co_await awaitCallback(std::move(read));
    const std::int64_t before = user ? user->reportCount.value_or(0) : 0;
    Json values = Json::object();
    values["report_count"] = before + 1;
    // A task cannot carry an exception_ptr as its value: the error travels wrapped.
    std::function<void(std::function<void(ReportCountWrite)>)> write = [users, targetUserId, values](auto done) {
      users->updateUserPartial(targetUserId, values,
                               [done = std::move(done)](std::exception_ptr error) { done(ReportCountWrite{error}); });
    };
    const ReportCountWrite written = co_await awaitCallback(std::move(write));
    if (written.error) std::rethrow_exception(written.error);
    logger().debug("Successfully incremented report count for user " + targetUserId + ": " + std::to_string(before) +
                   " -> " + std::to_string(before + 1));
  } catch (...) {
    logger().debug("Error incrementing user report count: " + errorText(std::current_exception()));
  }
}

void UserContentReportRepositorySupabaseImpl::hasUserReportedContent(std::string userId, std::string contentType,
                                                                     std::string contentId,
                                                                     Completion<Result<bool, ReportFailure>> done) {
  spawnFn([source = source_, userId = std::move(userId), contentType = std::move(contentType),
           contentId = std::move(contentId), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      const bool reported = co_await source->hasUserReportedContent(userId, contentType, contentId);
      done(reported);
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    done(fail(reportFailureOf(error, "Failed to check user report status: ")));
  });
}

void UserContentReportRepositorySupabaseImpl::updateReportStatus(std::int64_t reportId, std::string status,
                                                                 Completion<Result<ReportDone, ReportFailure>> done) {
  spawnFn([source = source_, reportId, status = std::move(status), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      co_await source->updateReportStatus(reportId, status);
      done(ReportDone{});
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    done(fail(reportFailureOf(error, "Failed to update report status: ")));
  });
}

void UserContentReportRepositorySupabaseImpl::getAllReports(
    int limit, Completion<Result<std::vector<UserContentReport>, ReportFailure>> done) {
  spawnFn([source = source_, limit, done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      const auto models = co_await source->getAllReports(limit);
      std::vector<UserContentReport> reports;
      for (const auto& m : models) reports.push_back(m.toEntity());
      done(std::move(reports));
      co_return;
    } catch (...) {
      error = std::current_exception();
    }
    done(fail(reportFailureOf(error, "Failed to get all reports: ")));
  });
}

}  // namespace grv
