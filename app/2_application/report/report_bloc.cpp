#include "app/2_application/report/report_bloc.h"

#include <functional>

#include "app/utils/network_error_classifier.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

ReportFailureState unexpectedReportFailure(const std::exception_ptr& error) {
  return ReportFailureState{ReportFailure::server("Unexpected error: " + errorText(error))};
}

}  // namespace

ReportBloc::ReportBloc(std::shared_ptr<ReportRepository> repository)
    : Bloc(ReportInitial{}), add_(repository), update_(repository), list_(repository) {
  on<AddReport>([this](AddReport e, Emitter<ReportState>& emit) { return addReport(std::move(e), emit); });
  on<UpdateReportStatus>(
      [this](UpdateReportStatus e, Emitter<ReportState>& emit) { return updateStatus(std::move(e), emit); });
  on<FetchAllReports>([this](FetchAllReports e, Emitter<ReportState>& emit) { return fetchAll(e, emit); });
}

Task<void> ReportBloc::addReport(AddReport event, Emitter<ReportState>& emit) {
  emit(ReportLoading{});
  std::exception_ptr error;
  try {
    logger().debug("Attempting to add report: " + event.report.toString());
    const AddReportUseCase add = add_;
    std::function<void(Completion<Result<ReportDone, ReportFailure>>)> start =
        [add, report = event.report](auto done) { add.call(report, std::move(done)); };
    const auto added = co_await awaitCallback(std::move(start));
    if (!added) {
      logger().debug("Report addition failed: " + added.error().toString());
      emit(ReportFailureState{added.error()});
      co_return;
    }
    logger().debug("Report added successfully");
    emit(ReportSuccess{"Report submitted successfully"});
    co_return;
  } catch (...) {
    error = std::current_exception();
  }
  logger().debug("Unexpected error in _onAddReport: " + errorText(error));
  emit(unexpectedReportFailure(error));
}

Task<void> ReportBloc::updateStatus(UpdateReportStatus event, Emitter<ReportState>& emit) {
  std::exception_ptr error;
  try {
    logger().debug("Updating report " + std::to_string(event.reportId) + " status to " + event.status);
    const UpdateReportStatusUseCase update = update_;
    std::function<void(Completion<Result<ReportDone, ReportFailure>>)> start = [update, event](auto done) {
      update.call(event.reportId, event.status, std::move(done));
    };
    const auto updated = co_await awaitCallback(std::move(start));
    if (!updated) {
      logger().debug("Failed to update report status: " + updated.error().toString());
      emit(ReportFailureState{updated.error()});
      co_return;
    }
    logger().debug("Report status updated successfully");
    emit(ReportSuccess{"Report status updated successfully"});
    co_return;
  } catch (...) {
    error = std::current_exception();
  }
  logger().debug("Unexpected error in _onUpdateReportStatus: " + errorText(error));
  emit(unexpectedReportFailure(error));
}

Task<void> ReportBloc::fetchAll(FetchAllReports event, Emitter<ReportState>& emit) {
  emit(ReportLoading{});
  std::exception_ptr error;
  try {
    const GetAllReportsUseCase list = list_;
    std::function<void(Completion<Result<std::vector<UserContentReport>, ReportFailure>>)> start =
        [list, limit = event.limit](auto done) { list.call(limit, std::move(done)); };
    auto fetched = co_await awaitCallback(std::move(start));
    if (!fetched) {
      logger().debug("Failed to fetch reports: " + fetched.error().toString());
      emit(ReportFailureState{fetched.error()});
      co_return;
    }
    logger().debug("Fetched " + std::to_string(fetched->size()) + " reports");
    emit(ReportsLoaded{std::move(*fetched)});
    co_return;
  } catch (...) {
    error = std::current_exception();
  }
  logger().debug("Unexpected error in _onFetchAllReports: " + errorText(error));
  emit(unexpectedReportFailure(error));
}

}  // namespace grv
