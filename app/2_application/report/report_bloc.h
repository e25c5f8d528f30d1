#pragma once
// ReportBloc: files users' reports of other users' content and serves the staff's list and
// status changes. One for the view tree (from the locator's factory, held by the AppScope);
// screens add events and follow the states. Every failure ends in ReportFailureState; nothing
// is rethrown.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/3_domain/usecases/report_usecases.h"
#include "platform/async/task.h"
#include "platform/state/bloc.h"

namespace grv {

struct ReportInitial {
  bool operator==(const ReportInitial&) const = default;
};
struct ReportLoading {
  bool operator==(const ReportLoading&) const = default;
};
struct ReportSuccess {
  std::string message;  // "Report submitted successfully", "Report status updated successfully"
  bool operator==(const ReportSuccess&) const = default;
};
struct ReportFailureState {
  ReportFailure failure;
  bool operator==(const ReportFailureState&) const = default;
};
struct ReportsLoaded {
  std::vector<UserContentReport> reports;  // newest first
  bool operator==(const ReportsLoaded&) const = default;
};
using ReportState = std::variant<ReportInitial, ReportLoading, ReportSuccess, ReportFailureState, ReportsLoaded>;

struct AddReport {
  UserContentReport report;
};
struct UpdateReportStatus {
  std::int64_t reportId = 0;
  std::string status;
  bool operator==(const UpdateReportStatus&) const = default;
};
struct FetchAllReports {
  int limit = 50;
};
using ReportEvent = std::variant<AddReport, UpdateReportStatus, FetchAllReports>;

class ReportBloc : public Bloc<ReportEvent, ReportState> {
 public:
  explicit ReportBloc(std::shared_ptr<ReportRepository> repository);

 private:
  Task<void> addReport(AddReport event, Emitter<ReportState>& emit);
  Task<void> updateStatus(UpdateReportStatus event, Emitter<ReportState>& emit);
  Task<void> fetchAll(FetchAllReports event, Emitter<ReportState>& emit);

  AddReportUseCase add_;
  UpdateReportStatusUseCase update_;
  GetAllReportsUseCase list_;
};

}  // namespace grv
