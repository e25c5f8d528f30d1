#include "app/1_presentation/routes/go_to_id_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

// What differs between the two dialogs.
struct GoToIdTexts {
  QString id;
  const char* title;
  const char* label;
  const char* hint;
  const char* logName;
};

std::optional<std::int64_t> goToIdValue(const QString& text) {
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  if (!ok || value < 1) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

struct GoToIdState {
  QPointer<QLineEdit> field;
  QPointer<QLabel> error;
  std::optional<std::int64_t> chosen;
};

Task<void> showGoToIdDialog(QWidget* context, GoToIdTexts texts, std::function<void(std::int64_t)> onId) {
  auto state = std::make_shared<GoToIdState>();
  DialogSpec spec;
  spec.id = texts.id;
  spec.title = qtr(texts.title);
  spec.content = [state, texts](QWidget* panel, QVBoxLayout* body) {
    auto* label = new QLabel(qtr(texts.label), panel);
    ui::setSemanticsLabel(label, texts.id + ".label", label->text(), false);
    body->addWidget(label);
    auto* field = new QLineEdit(panel);
    field->setPlaceholderText(qtr(texts.hint));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    ui::setSemanticsLabel(field, texts.id + ".id", qtr(texts.label), false);
    body->addWidget(field);
    auto* error = new QLabel(panel);
    error->setProperty("textRole", "error");
    error->setStyleSheet("color: #c62828;");
    error->setWordWrap(true);
    ui::setSemanticsId(error, texts.id + ".error", false);
    error->hide();
    body->addWidget(error);
    state->field = field;
    state->error = error;
    field->setFocus();
  };
  spec.actions = {{texts.id + ".cancel", qtr("tCANCEL"), DialogAction::Style::text, 0},
                  {texts.id + ".ok", qtr("tOK"), DialogAction::Style::filled, 1}};
  OpenDialog dialog = openDialog(context, std::move(spec));
  if (!dialog.panel) co_return;
  // OK checks the field first; only a valid id closes the dialog.
  QPushButton* ok = dialog.takeOverButton(texts.id + ".ok");
  auto confirm = [state, close = dialog.close, logName = std::string(texts.logName)] {
    if (!state->field || !state->error) return;
    const QString text = state->field->text();
    if (const auto problem = goToIdError(text)) {
      state->error->setText(qtr(*problem));
      state->error->setAccessibleName(state->error->text());
      state->error->show();
      return;
    }
    state->chosen = goToIdValue(text);
    logger().debug("Navigating to " + logName + "=" + std::to_string(*state->chosen));
    close(1);
  };
  QObject::connect(ok, &QPushButton::clicked, ok, confirm);
  QObject::connect(state->field.data(), &QLineEdit::returnPressed, ok, confirm);
  const int answer = co_await dialog.answer();
  if (answer == 1 && state->chosen && onId) onId(*state->chosen);
}

}  // namespace

std::optional<std::string> goToIdError(const QString& text) {
  if (text.trimmed().isEmpty()) return "tREQUIRED";
  if (!goToIdValue(text)) return "tINVALID_NUMBER";
  return std::nullopt;
}

Task<void> showGoToGPIdDialog(QWidget* context, std::function<void(std::int64_t)> onId) {
  GoToIdTexts texts{"goto.gardenplant", "tGOTO_GARDENPLANT_DIALOG_TITLE", "tGOTO_GARDENPLANT_ID_LABEL",
                    "tGOTO_GARDENPLANT_ID_HINT", "gardenPlantId"};
  co_await showGoToIdDialog(context, std::move(texts), std::move(onId));
}

Task<void> showGoToGardenIdDialog(QWidget* context, std::function<void(std::int64_t)> onId) {
  GoToIdTexts texts{"goto.garden", "tGOTO_GARDEN_DIALOG_TITLE", "tGOTO_GARDEN_ID_LABEL", "tGOTO_GARDEN_ID_HINT",
                    "gardenId"};
  co_await showGoToIdDialog(context, std::move(texts), std::move(onId));
}

}  // namespace grv
