#include "app/1_presentation/core/user_feedback/block_user.h"

#include <QCheckBox>
#include <QPointer>
#include <QVBoxLayout>

#include "app/1_presentation/core/user_feedback/report_flow.h"
#include "app/1_presentation/core/user_feedback/user_feedback_support.h"
#include "app/1_presentation/core/widgets/friendly_error.h"
#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/2_application/report/report_bloc.h"
#include "app/2_application/core/app_scope.h"
#include "app/utils/network_error_classifier.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr char kBlockReportReason[] = "violates community guidelines";

// The locator's data source, else a new one over the backend client; none without a client.
std::shared_ptr<UserBlockSupabaseDataSource> blockDataSource() {
  ServiceLocator& locator = feedbackLocator();
  if (locator.isRegistered<UserBlockSupabaseDataSource>()) return locator.get<UserBlockSupabaseDataSource>();
  auto client = feedbackBackendClient();
  return client ? std::make_shared<UserBlockSupabaseDataSource>(std::move(client)) : nullptr;
}

QCheckBox* blockChoiceBox(QWidget* panel, const char* id, const char* key, const std::shared_ptr<bool>& flag) {
  auto* box = new QCheckBox(qtr(key), panel);
  ui::setSemanticsLabel(box, id, qtr(key));
  QObject::connect(box, &QCheckBox::toggled, box, [flag](bool on) { *flag = on; });
  return box;
}

}  // namespace

Task<std::optional<BlockUserDialogResult>> showBlockUserDialog(QWidget* context, QString nickname) {
  constexpr int kConfirm = 1;
  auto spam = std::make_shared<bool>(false);
  auto report = std::make_shared<bool>(false);
  const TranslationArgs args{{"0", nickname.toStdString()}};
  DialogSpec spec;
  spec.id = "block.dialog";
  spec.title = qtr("tBLOCK_USER_TITLE", args);
  spec.text = qtr("tBLOCK_USER_CONFIRMATION", args);
  spec.dismissAnswer = -1;
  spec.actions = {{"block.dialog.cancel", qtr("tCANCEL"), DialogAction::Style::text, 0},
                  {"block.dialog.confirm", qtr("tCONFIRM"), DialogAction::Style::filled, kConfirm}};
  spec.content = [spam, report](QWidget* panel, QVBoxLayout* body) {
    body->addWidget(blockChoiceBox(panel, "block.dialog.spam", "tBLOCK_MARK_AS_SPAM", spam));
    body->addWidget(blockChoiceBox(panel, "block.dialog.report", "tBLOCK_REPORT_USER", report));
  };
  OpenDialog open = openDialog(context, std::move(spec));
  const int answer = co_await open.answer();
  if (answer != kConfirm) co_return std::nullopt;
  BlockUserDialogResult result;
  result.markAsSpam = *spam;
  result.alsoReport = *report;
  co_return result;
}

void showBlockFailure(QWidget* host, const BlockUserResult& result) {
  if (!host) return;
  switch (result.outcome) {
    case BlockUserOutcome::blocked:
      return;
    case BlockUserOutcome::alreadyBlocked:
      if (auto* overlay = ui::OverlayHost::of(host)) overlay->showSnackbar(qtr("tUSER_ALREADY_BLOCKED"));
      return;
    case BlockUserOutcome::noUser:
      FriendlyError::show(host, qtr("tNO_USER_FOUND"), std::nullopt, qtr("tERR_HINT_RESTART"));
      return;
    case BlockUserOutcome::failed: {
      std::optional<std::string> error;
      if (result.error) error = errorText(result.error);
      FriendlyError::show(host, qtr("tUSER_BLOCK_FAILED"), error, FriendlyError::hintForError(error));
      return;
    }
  }
}

Task<void> blockUser(BlockUserRequest request) {
  auto say = [&request](const char* key) {
    if (request.showMessage) request.showMessage(qtr(key));
  };
  if (request.currentUserId == request.targetUserId) {
    say("tCANNOT_BLOCK_SELF");
    co_return;
  }
  QPointer<QWidget> context = request.context;
  const auto choice = co_await showBlockUserDialog(request.context, request.targetNickname);
  if (!choice) co_return;
  BlockUserResult result;
  if (auto source = blockDataSource()) {
    result = co_await source->blockUser(request.targetUserId, choice->alsoReport, choice->markAsSpam);
  } else {
    logger().warning("Blocking a user: no backend client");
  }
  if (result.outcome != BlockUserOutcome::blocked) {
    if (context) showBlockFailure(context, result);
    co_return;
  }
  say("tUSER_BLOCKED_SUCCESS");
  if (!choice->alsoReport || !request.contentId) co_return;
  std::shared_ptr<ReportBloc> bloc = request.reportBloc;
  if (!bloc && AppScope::current()) bloc = AppScope::current()->reportBloc();
  if (!bloc || bloc->isClosed()) {
    logger().warning("Blocking a user: no report state holder, the report is not filed");
    co_return;
  }
  ReportTarget target;
  target.viewerId = request.currentUserId;
  target.contentType = request.contentType;
  target.contentId = *request.contentId;
  target.authorId = request.targetUserId;
  bloc->add(AddReport{contentReportOf(target, kBlockReportReason)});
  say("tUSER_REPORTED");
}

}  // namespace grv
