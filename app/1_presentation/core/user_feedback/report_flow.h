#pragma once
// Reporting another user's comment, reply or review to the moderators: ReportDialog asks for a
// reason, the flow files it through the view tree's ReportBloc. The outcome lives in the
// holder's states; the flow shows nothing of its own.
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/task.h"

class QWidget;

namespace grv {

class ReportBloc;
struct UserContentReport;

struct ReportTarget {
  std::string viewerId;     // the signed-in user; empty: nothing is filed
  std::string contentType;  // "comment" (also for replies) or "review"
  std::string contentId;    // the content's own id as decimal text
  std::string authorId;     // the reported user
};

// "tREPORT" with a multi-line reason field ("tREASON_FOR_REPORT", no length limit): the text
// exactly as typed for "tSUBMIT", nothing for "cancel" or a click outside.
Task<std::optional<QString>> showReportDialog(QWidget* context);

// Shows the dialog on `context` and files the trimmed reason as a pending report of the target
// (created now), unless the answer is nothing or blank or nobody is signed in. Reads the view
// tree's ReportBloc (AppScope).
Task<void> runReportFlow(QWidget* context, ReportTarget target);
// The same with a given holder (none: nothing is filed, a line is logged).
Task<void> runReportFlow(QWidget* context, ReportTarget target, std::shared_ptr<ReportBloc> bloc);

// The pending report of the target with the reason, created now.
UserContentReport contentReportOf(const ReportTarget& target, std::string reason);

}  // namespace grv
