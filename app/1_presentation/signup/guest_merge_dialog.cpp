#include "app/1_presentation/signup/guest_merge_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/3_domain/repositories/auth_repository.h"
#include "platform/async/completer.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/semantics.h"

namespace grv {

Task<bool> GuestMergeDialog::show(QWidget* context, std::shared_ptr<AuthRepository> repository, std::string email) {
  struct MergeState {
    QPointer<QLineEdit> password;
    QPointer<QLabel> message;
    bool running = false;
    bool merged = false;
  };
  auto state = std::make_shared<MergeState>();
  DialogSpec spec;
  spec.id = "guest-merge";
  spec.title = qtr("tGUEST_MERGE_TITLE");
  spec.text = qtr("tGUEST_MERGE_BODY", {{"email", email}});
  spec.dismissible = false;
  spec.dismissAnswer = 0;
  spec.content = [state](QWidget* panel, QVBoxLayout* body) {
    auto* password = new QLineEdit(panel);
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(qtr("password"));
    ui::setSemanticsLabel(password, "guest-merge.password", qtr("password"), false);
    body->addWidget(password);
    auto* message = new QLabel(panel);
    message->setWordWrap(true);
    ui::setSemanticsId(message, "guest-merge.message", false);
    message->hide();
    body->addWidget(message);
    state->password = password;
    state->message = message;
  };
  spec.actions = {{"guest-merge.cancel", qtr("cancel"), DialogAction::Style::text, 0},
                  {"guest-merge.send-link", qtr("tGUEST_MERGE_SEND_LINK"), DialogAction::Style::outlined, 2},
                  {"guest-merge.confirm", qtr("tGUEST_MERGE_CONFIRM"), DialogAction::Style::filled, 1}};
  OpenDialog dialog = openDialog(context, std::move(spec));
  if (!dialog.panel) co_return false;
  auto close = dialog.close;
  auto say = [state](const QString& text, bool error) {
    if (!state->message) return;
    state->message->setText(text);
    state->message->setAccessibleName(text);
    state->message->setStyleSheet(error ? "color: #c62828;" : "color: #2e7d32;");
    state->message->show();
  };
  QPushButton* confirm = dialog.takeOverButton("guest-merge.confirm");
  QPushButton* sendLink = dialog.takeOverButton("guest-merge.send-link");
  QObject::connect(confirm, &QPushButton::clicked, confirm, [state, repository, email, close, say] {
    if (state->running || !state->password) return;
    const std::string password = state->password->text().toStdString();
    if (password.empty()) {
      say(qtr("please_enter_password"), true);
      return;
    }
    state->running = true;
    repository->mergeGuestIntoExistingAccount(email, password, [state, close, say](AuthOutcome outcome) {
      state->running = false;
      if (outcome) {
        state->merged = true;
        close(1);
        return;
      }
      logger().info("Guest merge refused: " + outcome.error().debugLabel());
      const bool targetHasData = outcome.error().is(auth::AuthFailure::Kind::GuestMergeTargetHasDataFailure);
      const bool wrongPassword = outcome.error().is(auth::AuthFailure::Kind::InvalidEmailAndPasswordCombinationFailure);
      say(qtr(targetHasData ? "tGUEST_MERGE_TARGET_HAS_DATA" : wrongPassword ? "error_invalid_login" : "tGUEST_MERGE_FAILED"),
          true);
    });
  });
  QObject::connect(sendLink, &QPushButton::clicked, sendLink, [state, repository, email, say] {
    if (state->running) return;
    state->running = true;
    repository->sendGuestMergePasswordLink(email, translations().language(), [state, say](AuthOutcome outcome) {
      state->running = false;
      say(qtr(outcome ? "tGUEST_MERGE_LINK_SENT" : "tGUEST_MERGE_FAILED"), !outcome);
    });
  });
  const int answer = co_await dialog.answer();
  co_return answer == 1 && state->merged;
}

}  // namespace grv
