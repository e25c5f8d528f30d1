#include "app/1_presentation/core/user_feedback/report_flow.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/2_application/report/report_bloc.h"
#include "app/3_domain/core/text_util.h"
#include "app/2_application/core/app_scope.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/time/date_time.h"
#include "platform/ui/semantics.h"

namespace grv {

Task<std::optional<QString>> showReportDialog(QWidget* context) {
  constexpr int kSubmit = 1;
  auto typed = std::make_shared<QString>();
  DialogSpec spec;
  spec.id = "report.dialog";
  spec.title = qtr("tREPORT");
  spec.dismissAnswer = -1;
  spec.actions = {{"report.dialog.cancel", qtr("cancel"), DialogAction::Style::text, 0},
                  {"report.dialog.submit", qtr("tSUBMIT"), DialogAction::Style::filled, kSubmit}};
  spec.content = [typed](QWidget* panel, QVBoxLayout* body) {
    auto* reason = new QPlainTextEdit(panel);
    reason->setPlaceholderText(qtr("tREASON_FOR_REPORT"));
    const int lineHeight = reason->fontMetrics().lineSpacing();
    reason->setFixedHeight(lineHeight * 3 + 16);  // up to 3 visible lines
    ui::setSemanticsLabel(reason, "report.dialog.reason", qtr("tREASON_FOR_REPORT"), false);
    QObject::connect(reason, &QPlainTextEdit::textChanged, reason, [reason, typed] { *typed = reason->toPlainText(); });
    body->addWidget(reason);
  };
  OpenDialog open = openDialog(context, std::move(spec));
  const int answer = co_await open.answer();
  if (answer != kSubmit) co_return std::nullopt;
  co_return std::optional<QString>(*typed);
}

UserContentReport contentReportOf(const ReportTarget& target, std::string reason) {
  UserContentReport report;
  report.userId = target.viewerId;
  report.targetUserId = target.authorId;
  report.contentType = target.contentType;
  report.contentId = target.contentId;
  report.reason = std::move(reason);
  report.createdAt = DateTime::now();
  report.status = "pending";
  return report;
}

Task<void> runReportFlow(QWidget* context, ReportTarget target) {
  AppScope* scope = AppScope::current();
  std::shared_ptr<ReportBloc> bloc = scope ? scope->reportBloc() : nullptr;
  co_await runReportFlow(context, std::move(target), std::move(bloc));
}

Task<void> runReportFlow(QWidget* context, ReportTarget target, std::shared_ptr<ReportBloc> bloc) {
  const std::optional<QString> answer = co_await showReportDialog(context);
  if (!answer) co_return;
  std::string reason = text::trim(answer->toStdString());
  if (reason.empty()) co_return;
  if (target.viewerId.empty()) {
    logger().debug("Report: nobody is signed in, nothing is filed");
    co_return;
  }
  if (!bloc || bloc->isClosed()) {
    logger().warning("Report: no report state holder, nothing is filed");
    co_return;
  }
  bloc->add(AddReport{contentReportOf(target, std::move(reason))});
}

}  // namespace grv
