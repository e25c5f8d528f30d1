#include "app/1_presentation/core/user_feedback/report_flow.h"

namespace grv {

Task<void> runReportFlow(QWidget* /*context*/, ReportTarget /*target*/) { co_return; }

}  // namespace grv
