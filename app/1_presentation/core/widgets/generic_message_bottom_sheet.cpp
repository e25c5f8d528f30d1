#include "app/1_presentation/core/widgets/generic_message_bottom_sheet.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/friendly_error.h"
#include "app/1_presentation/core/widgets/guest_gate.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/routes/router_provider.h"
#include "app/2_application/core/await_completion.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/repositories/message_repository.h"
#include "app/core/supabase_client.h"
#include "app/utils/conversation_id_helper.h"
#include "app/utils/network_error_classifier.h"
#include "platform/async/completer.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

std::string messageSheetOwnUserId() {
  if (sl().isRegistered<UserCubit>())
    if (auto users = sl().get<UserCubit>(); users && !users->state().id.empty()) return users->state().id;
  if (!hasSupabaseClient()) return {};
  const auto& session = supabase().auth().currentSession();
  return session ? session->user.id : std::string();
}

// The open sheet, shared by its send button's run and the waiting caller.
struct MessageSheetRun {
  GenericMessageBottomSheet::Target target;
  Json linkedEntities;
  std::string ownUserId;
  std::shared_ptr<MessageRepository> messages;
  Router* router = nullptr;
  QPointer<QWidget> opener;
  QPointer<ui::OverlayHost> host;
  QPointer<QFrame> sheet;
  QPointer<QPlainTextEdit> field;
  QPointer<QPushButton> send;
  Completer<bool> closed;
  bool sending = false;
};

Task<void> sendFirstMessage(std::shared_ptr<MessageSheetRun> run) {
  if (run->sending || !run->field) co_return;
  const QString text = run->field->toPlainText().trimmed();
  if (text.isEmpty()) co_return;
  run->sending = true;
  if (run->send) run->send->setEnabled(false);
  const std::string conversationId = ConversationIdHelper::generate(run->ownUserId, run->target.userId);
  logger().info("Sending first message (conversationId=" + conversationId + ")");
  OutgoingMessage message;
  message.conversationId = conversationId;
  message.content = text.toStdString();
  message.receiverId = run->target.userId;
  message.linkedEntities = run->linkedEntities;
  std::function<void(Completion<std::exception_ptr>)> start =
      [messages = run->messages, message = std::move(message)](Completion<std::exception_ptr> done) {
        messages->sendMessage(message, std::move(done));
      };
  CompletionError sent = co_await awaitErrorCompletion(std::move(start));
  run->sending = false;
  if (sent) {
    logger().error("The first message could not be sent", errorText(sent.error));
    if (run->send) run->send->setEnabled(true);
    if (run->sheet) FriendlyError::show(run->sheet, qtr("tMESSAGE_SEND_FAILED"), errorText(sent.error));
    co_return;
  }
  if (run->host && run->sheet && run->host->isTopModal(run->sheet)) run->host->closeModal(run->sheet);
  run->closed.complete(true);
  if (!run->opener) co_return;
  Router& router = run->router ? *run->router : static_cast<Router&>(appRouter());
  const auto pushed = router.push(ConversationDetailRoute(conversationId, run->target.nickname,
                                                          run->target.avatarUrl.value_or(""), run->target.userId));
  if (!pushed) logger().error("The conversation could not be opened", pushed.error().message);
}

}  // namespace

Task<void> GenericMessageBottomSheet::show(QWidget* context, Target target, Options options) {
  QPointer<QWidget> opener = context;
  const bool registered = co_await GuestGate::ensureRegistered(context, "tGUEST_REGISTER_TO_MESSAGE", options.router);
  if (!registered || !opener) co_return;
  auto run = std::make_shared<MessageSheetRun>();
  run->messages = options.messages;
  if (!run->messages && sl().isRegistered<MessageRepository>()) run->messages = sl().get<MessageRepository>();
  run->ownUserId = options.ownUserId ? *options.ownUserId : messageSheetOwnUserId();
  if (!run->messages || run->ownUserId.empty()) {
    logger().error("The message sheet cannot open: no message store or nobody signed in");
    co_return;
  }
  if (run->ownUserId == target.userId) {
    logger().info("The message sheet does not open for the signed-in user's own account");
    co_return;
  }
  run->host = ui::OverlayHost::of(context);
  if (!run->host) co_return;
  run->target = std::move(target);
  run->linkedEntities = std::move(options.linkedEntities);
  run->router = options.router;
  run->opener = opener;
  logger().info("Opening generic message bottom sheet for user " + run->target.userId);

  auto* sheet = new QFrame;
  sheet->setProperty("role", "sheet");
  ui::setSemanticsLabel(sheet, "message-sheet", qtr("tSEND_MESSAGE"), false);
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(16, 12, 16, 16);
  layout->setSpacing(0);
  auto* handle = new QFrame(sheet);
  handle->setFixedSize(36, 4);
  handle->setStyleSheet("background: rgba(128, 128, 128, 0.5); border-radius: 2px;");
  layout->addWidget(handle, 0, Qt::AlignHCenter);
  layout->addSpacing(12);
  auto* title = new QLabel(qtr("tSEND_MESSAGE"), sheet);
  title->setProperty("textRole", "titleMedium");
  layout->addWidget(title);
  layout->addSpacing(8);
  auto* field = new QPlainTextEdit(sheet);
  field->setPlaceholderText(qtr("tWRITE_MESSAGE"));
  field->setPlainText(options.prefilledText);
  field->setStyleSheet("QPlainTextEdit { border: 1px solid palette(mid); border-radius: 8px; padding: 6px; }");
  const int lineHeight = field->fontMetrics().lineSpacing();
  field->setFixedHeight(lineHeight * 4 + 20);  // up to 4 lines, then it scrolls
  ui::setSemanticsLabel(field, "message-sheet.text", qtr("tWRITE_MESSAGE"));
  layout->addWidget(field);
  layout->addSpacing(18);
  auto* send = new QPushButton(qtr("tSEND"), sheet);
  send->setFixedHeight(60);
  ui::setSemanticsLabel(send, "message-sheet.send", qtr("tSEND"));
  layout->addWidget(send);
  run->sheet = sheet;
  run->field = field;
  run->send = send;
  QObject::connect(send, &QPushButton::clicked, send, [run] { spawn(sendFirstMessage(run)); });
  QObject::connect(sheet, &QObject::destroyed, [run] { run->closed.complete(false); });

  ui::ModalOptions modal;
  modal.bottomSheet = true;
  modal.maxWidth = 720;
  modal.semanticsId = "message-sheet";
  run->host->openModal(sheet, modal, [run] { run->closed.complete(false); });
  field->setFocus();
  (void)co_await run->closed.future();
}

}  // namespace grv
