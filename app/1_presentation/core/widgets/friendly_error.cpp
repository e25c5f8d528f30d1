#include "app/1_presentation/core/widgets/friendly_error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>
#include <random>

#include "app/3_domain/core/failures/db_failures.h"
#include "app/utils/network_error_classifier.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {
std::mt19937& friendlyErrorRng() {
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}
}  // namespace

QString FriendlyError::headline() {
  static const char* const keys[] = {"tERR_HEAD_1", "tERR_HEAD_2", "tERR_HEAD_3"};
  std::uniform_int_distribution<int> pick(0, 2);
  return qtr(keys[pick(friendlyErrorRng())]);
}

bool FriendlyError::isSessionLostError(std::string_view error) {
  return error.find("PGRST301") != std::string_view::npos || error.find("JWT expired") != std::string_view::npos ||
         error.find("permission denied for table") != std::string_view::npos;
}

QString FriendlyError::hintForError(const std::optional<std::string>& error) {
  const std::string text = error.value_or("");
  if (!text.empty() && isNetworkError(text)) return qtr("tERR_HINT_INTERNET");
  if (isSessionLostError(text)) return qtr("tERR_HINT_RESTART");
  return qtr("tERR_HINT_RETRY");
}

void FriendlyError::show(QWidget* context, const QString& message, std::optional<std::string> error,
                         std::optional<QString> hint) {
  auto* host = ui::OverlayHost::of(context);
  if (!host) return;
  snackBar(context, message, hint ? *hint : hintForError(error)).showOn(host);
}

FriendlyErrorBar FriendlyError::snackBar(QWidget* context, const QString& message, const QString& hint,
                                         std::optional<FriendlyErrorAction> action) {
  FriendlyErrorBar bar;
  bar.headline = headline();
  bar.message = message;
  bar.hint = hint;
  bar.action = std::move(action);
  // The error container colours, darker on a dark window.
  bar.background = QColor(0xF9, 0xDE, 0xDC);
  bar.foreground = QColor(0x41, 0x0E, 0x0B);
  if (context && context->palette().color(QPalette::Window).lightness() < 128) {
    bar.background = QColor(0x8C, 0x1D, 0x18);
    bar.foreground = QColor(0xF9, 0xDE, 0xDC);
  }
  return bar;
}

void FriendlyErrorBar::showOn(ui::OverlayHost* host) const {
  if (!host) return;
  auto* body = new QWidget;
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setAlignment(Qt::AlignTop);
  auto* leaf = new QLabel(QString::fromUtf8("\xF0\x9F\x8C\xBF"), body);  // a leaf
  leaf->setAlignment(Qt::AlignTop);
  leaf->setContentsMargins(0, 2, 10, 0);
  row->addWidget(leaf);
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  auto* headLabel = new QLabel(headline, body);
  headLabel->setStyleSheet("font-weight: 700;");
  ui::setSemanticsLabel(headLabel, "friendly-error.headline", headline, false);
  auto* messageLabel = new QLabel(message, body);
  messageLabel->setWordWrap(true);
  ui::setSemanticsLabel(messageLabel, "friendly-error.message", message, false);
  auto* hintLabel = new QLabel(hint, body);
  hintLabel->setWordWrap(true);
  hintLabel->setStyleSheet("font-style: italic; font-size: 13px;");
  ui::setSemanticsLabel(hintLabel, "friendly-error.hint", hint, false);
  column->addWidget(headLabel);
  column->addWidget(messageLabel);
  column->addWidget(hintLabel);
  row->addLayout(column, 1);
  if (action) {
    auto* button = new QPushButton(action->label, body);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    ui::setSemanticsId(button, "friendly-error.action", true);
    button->setStyleSheet("QPushButton { color: " + ui::cssColor(foreground) + "; font-weight: 700; }");
    row->addWidget(button, 0, Qt::AlignRight | Qt::AlignVCenter);
    QPointer<ui::OverlayHost> target = host;
    QObject::connect(button, &QPushButton::clicked, host, [target, run = action->onPressed] {
      auto handler = run;  // the bar (and this slot) goes away with hideSnackbar
      if (target) target->hideSnackbar();
      if (handler) handler();
    });
  }
  ui::SnackbarLook look;
  look.background = background;
  look.foreground = foreground;
  look.radius = 18;
  host->showSnackbarWidget(body, message, duration, look);
}

void FriendlyError::showForFailure(QWidget* context, const DBFailure& failure, std::optional<FriendlyErrorAction> action) {
  auto* host = ui::OverlayHost::of(context);
  if (!host) return;
  snackBar(context, detailFor(failure), hintFor(failure), std::move(action)).showOn(host);
}

QString FriendlyError::hintFor(const DBFailure& failure) {
  switch (failure.kind()) {
    case DBFailure::Kind::NoUserFailure:
    case DBFailure::Kind::UnexpectedFailure: return qtr("tERR_HINT_RESTART");
    case DBFailure::Kind::SessionExpiredFailure: return qtr("tERR_HINT_SIGN_IN_KEEPS_CHANGE");
    case DBFailure::Kind::NoInternetFailure: return qtr("tERR_HINT_INTERNET");
    default: return qtr("tERR_HINT_RETRY");
  }
}

QString FriendlyError::detailFor(const DBFailure& failure) {
  if (failure.is(DBFailure::Kind::UnexpectedFailure)) return qtr("tERR_UNKNOWN_DETAIL");
  return QString::fromStdString(failure.getMessage([](std::string_view key) { return tr(std::string(key)); }));
}

void SnackBarHelper::showPlantSnackBar(QWidget* context, PlantSnackBarAction action, const QString& plantName) {
  auto* host = ui::OverlayHost::of(context);
  if (!host) return;
  const QString text = plantName + " " + qtr(action == PlantSnackBarAction::added ? "tADDED_TO" : "tEDITED_TO") + " " +
                       qtr("tYOUR_GARDEN");
  const auto& colors = ui::currentTheme().colors;
  ui::SnackbarLook look;
  look.background = colors.primary;
  look.foreground = colors.onPrimary;
  host->showSnackbar(text, std::chrono::seconds(2), look);
}

QString recordingErrorMessage(const std::optional<std::string>&) {
  return qtr(QSysInfo::kernelType() == QLatin1String("linux") ? "tRECORDING_ERROR_LINUX_TOOLS" : "tRECORDING_ERROR");
}

}  // namespace grv
