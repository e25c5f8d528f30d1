#include "app/1_presentation/core/widgets/error_details_popup.h"

#include <QFont>
#include <QPointer>
#include <QPushButton>
#include <QPlainTextEdit>
#include <algorithm>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/2_application/core/await_completion.h"
#include "app/3_domain/repositories/message_repository.h"
#include "app/core/account_settings.h"
#include "platform/di/service_locator.h"
#include "app/core/supabase_client.h"
#include "app/utils/conversation_id_helper.h"
#include "app/utils/network_error_classifier.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/time/date_time.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

std::optional<std::string> errorReportSender() {
  if (!hasSupabaseClient()) return std::nullopt;
  const auto& session = supabase().auth().currentSession();
  if (!session || session->user.id.empty()) return std::nullopt;
  return session->user.id;
}

// What a press of "tSEND_TO_ADMIN" needs after the dialog may have gone.
struct ErrorReportRun {
  std::shared_ptr<MessageRepository> messages;
  std::string supportUserId;
  std::string details;
  std::function<void()> onSent;
  std::function<bool(int)> close;
  QPointer<QWidget> panel;
  QPointer<QPushButton> button;
  QPointer<ui::OverlayHost> host;
  bool sending = false;
};

Task<void> sendErrorReport(std::shared_ptr<ErrorReportRun> run) {
  run->sending = true;
  if (run->button) run->button->setEnabled(false);
  std::exception_ptr failure;
  if (const auto sender = errorReportSender(); !sender) {
    failure = std::make_exception_ptr(std::runtime_error("nobody is signed in"));
  } else {
    OutgoingMessage message;
    message.conversationId = ConversationIdHelper::generate(*sender, run->supportUserId);
    message.content = errorReportContent(*sender, run->details);
    message.receiverId = run->supportUserId;
    std::function<void(Completion<std::exception_ptr>)> start =
        [messages = run->messages, message = std::move(message)](Completion<std::exception_ptr> done) {
          messages->sendMessage(message, std::move(done));
        };
    CompletionError sent = co_await awaitErrorCompletion(std::move(start));
    failure = sent.error;
  }
  run->sending = false;
  if (!failure) {
    if (run->close && run->close(0) && run->host) run->host->showSnackbar(qtr("tERROR_REPORT_SENT"));
    if (run->onSent) run->onSent();
    co_return;
  }
  logger().error("Failed to send error report", errorText(failure));
  if (run->button) run->button->setEnabled(true);
  if (run->panel && run->host && run->host->isTopModal(run->panel)) {
    ui::SnackbarLook look;
    look.background = QColor(0xC6, 0x28, 0x28);
    look.foreground = Qt::white;
    run->host->showSnackbar(qtr("tERROR_REPORT_FAILED"), std::chrono::seconds(4), look);
  }
}

}  // namespace

std::string errorReportContent(const std::string& senderId, const std::string& details) {
  return "ERROR REPORT\n\nUser: " + senderId + "\nTime: " + DateTime::now().toLocal().toIso8601String() + "\n\n" +
         details + "\n";
}

Task<void> showErrorDetailsPopup(QWidget* context, QString details, std::function<void()> onSent,
                                 ErrorDetailsPopupOptions options) {
  auto run = std::make_shared<ErrorReportRun>();
  run->messages = options.messages;
  if (!run->messages && sl().isRegistered<MessageRepository>()) run->messages = sl().get<MessageRepository>();
  run->supportUserId = options.supportUserId.empty() ? accountSettings().supportUserId : options.supportUserId;
  run->details = details.toStdString();
  run->onSent = std::move(onSent);
  const bool canSend = run->messages && !run->supportUserId.empty() && errorReportSender().has_value();
  if (!canSend)
    logger().debug(run->supportUserId.empty() ? "Error details: no support account configured, sending not offered"
                                              : "Error details: sending not offered (nobody signed in)");

  DialogSpec spec;
  spec.id = "error-details";
  spec.title = qtr("tERROR_DETAILS_TITLE");
  spec.content = [details](QWidget* panel, QVBoxLayout* body) {
    // Read-only, selectable with the usual copy menu, scrolling when long; long tokens (addresses,
    // stack frames) wrap anywhere rather than leave the dialog.
    auto* text = new QPlainTextEdit(panel);
    text->setReadOnly(true);
    text->setPlainText(details);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setFrameShape(QFrame::NoFrame);
    text->setMaximumWidth(500);
    QFont mono;
    mono.setFamilies({"Menlo", "SF Mono", "Courier New", "Consolas", "Roboto Mono", "monospace"});
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(13);
    text->setFont(mono);
    // As high as the wrapped text, from 4 to 14 lines; beyond that it scrolls.
    const int perLine = std::max(20, 400 / std::max(1, text->fontMetrics().horizontalAdvance('M')));
    int lines = 1;
    for (const QString& paragraph : details.split('\n'))
      lines += std::max<int>(1, (static_cast<int>(paragraph.size()) + perLine - 1) / perLine);
    text->setFixedHeight(text->fontMetrics().lineSpacing() * std::clamp(lines, 4, 14) + 24);
    ui::setSemanticsLabel(text, "error-details.text", qtr("tERROR_DETAILS_TITLE"), false);
    body->addWidget(text);
  };
  spec.actions.push_back({"error-details.close", qtr("tCLOSE"), DialogAction::Style::text, 0});
  if (canSend) spec.actions.push_back({"error-details.send", qtr("tSEND_TO_ADMIN"), DialogAction::Style::filled, 1});

  OpenDialog open = openDialog(context, std::move(spec));
  run->close = open.close;
  run->panel = open.panel;
  run->host = ui::OverlayHost::of(context);
  if (QPushButton* send = open.takeOverButton("error-details.send")) {
    run->button = send;
    send->setText(QString::fromUtf8("\xE2\x9E\xA4  ") + send->text());  // a send arrow
    QObject::connect(send, &QPushButton::clicked, send, [run] {
      if (run->sending) return;
      spawn(sendErrorReport(run));
    });
  }
  (void)co_await open.answer();
}

}  // namespace grv
