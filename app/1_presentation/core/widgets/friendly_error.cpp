#include "app/1_presentation/core/widgets/friendly_error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <random>

#include "app/utils/network_error_classifier.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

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
  const QString hintText = hint ? *hint : hintForError(error);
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
  const QString head = headline();
  auto* headLabel = new QLabel(head, body);
  headLabel->setStyleSheet("font-weight: 700;");
  ui::setSemanticsLabel(headLabel, "friendly-error.headline", head, false);
  auto* messageLabel = new QLabel(message, body);
  messageLabel->setWordWrap(true);
  ui::setSemanticsLabel(messageLabel, "friendly-error.message", message, false);
  auto* hintLabel = new QLabel(hintText, body);
  hintLabel->setWordWrap(true);
  hintLabel->setStyleSheet("font-style: italic; font-size: 13px;");
  ui::setSemanticsLabel(hintLabel, "friendly-error.hint", hintText, false);
  column->addWidget(headLabel);
  column->addWidget(messageLabel);
  column->addWidget(hintLabel);
  row->addLayout(column, 1);
  const QPalette palette = context->palette();
  ui::SnackbarLook look;
  look.background = QColor(0xF9, 0xDE, 0xDC);  // error container
  look.foreground = QColor(0x41, 0x0E, 0x0B);  // on error container
  if (palette.color(QPalette::Window).lightness() < 128) {
    look.background = QColor(0x8C, 0x1D, 0x18);
    look.foreground = QColor(0xF9, 0xDE, 0xDC);
  }
  look.radius = 18;
  host->showSnackbarWidget(body, message, std::chrono::seconds(6), look);
}

}  // namespace grv
