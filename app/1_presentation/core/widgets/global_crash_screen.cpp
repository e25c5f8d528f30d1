#include "app/1_presentation/core/widgets/global_crash_screen.h"

#include <algorithm>

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

// An outlined shield in `color`, `size` pixels square.
QPixmap crashScreenShield(QColor color, int size, qreal ratio) {
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  QPainterPath shield;
  shield.moveTo(s * 0.5, s * 0.08);
  shield.lineTo(s * 0.86, s * 0.22);
  shield.cubicTo(s * 0.86, s * 0.58, s * 0.72, s * 0.80, s * 0.5, s * 0.93);
  shield.cubicTo(s * 0.28, s * 0.80, s * 0.14, s * 0.58, s * 0.14, s * 0.22);
  shield.closeSubpath();
  painter.setPen(QPen(color, s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(shield);
  return pixmap;
}

QPushButton* crashScreenButton(const QString& id, const QString& glyph, const QString& label, QWidget* parent) {
  auto* button = new QPushButton(glyph + QStringLiteral("  ") + label, parent);
  ui::setSemanticsLabel(button, id, label);
  button->setMinimumHeight(52);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

GlobalCrashScreen::GlobalCrashScreen(CrashInfo crash, std::function<void()> restart,
                                     std::shared_ptr<GlobalErrorHandler> handler, Scheduler& scheduler,
                                     QWidget* parent)
    : QWidget(parent), crash_(crash), restart_(std::move(restart)), handler_(std::move(handler)) {
  ui::setSemanticsId(this, "crash.screen", false);
  // The screen's texts stay in the language already loaded; numbers and dates in US English.
  setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  const ui::Theme& theme = ui::currentTheme();
  const ui::ColorScheme& colors = theme.colors;

  auto* page = new QWidget;
  page->setObjectName("crash_page");
  page->setAutoFillBackground(true);
  QPalette pagePalette = page->palette();
  pagePalette.setColor(QPalette::Window, colors.surface);
  page->setPalette(pagePalette);

  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(24, 24, 24, 24);
  auto* content = new QWidget(page);
  content->setMaximumWidth(560);  // readable lines on a wide window, centred there
  outer->addStretch(1);
  outer->addWidget(content, 1000);
  outer->addStretch(1);

  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addStretch(1);

  auto label = [&](const QString& text, ui::TextRole role, const QString& id) {
    auto* l = new QLabel(text, content);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui::setTextRole(l, role, theme);
    ui::setSemanticsLabel(l, id, text, false);
    return l;
  };

  auto* seedling = new QLabel(QString::fromUtf8("\xF0\x9F\x8C\xB1"), content);  // a seedling
  seedling->setFont(ui::scaledFont(seedling->font(), 56.0 / std::max(1, seedling->fontInfo().pixelSize())));
  column->addWidget(seedling, 0, Qt::AlignLeft);
  column->addSpacing(16);

  auto* title = label(qtr("tCRASH_TITLE"), ui::TextRole::headlineSmall, "crash.title");
  QFont titleFont = title->font();
  titleFont.setWeight(QFont::DemiBold);
  title->setFont(titleFont);
  column->addWidget(title);
  column->addSpacing(12);
  column->addWidget(label(qtr("tCRASH_BODY"), ui::TextRole::bodyLarge, "crash.body"));
  column->addSpacing(24);

  auto* safeBox = new QFrame(content);
  safeBox->setObjectName("crash_data_safe");
  const QColor boxColor = colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest : colors.surface;
  safeBox->setStyleSheet(QStringLiteral("#crash_data_safe { background: %1; border-radius: 12px; }")
                             .arg(ui::cssColor(boxColor)));
  auto* safeRow = new QHBoxLayout(safeBox);
  safeRow->setContentsMargins(16, 14, 16, 14);
  safeRow->setSpacing(12);
  auto* shield = new QLabel(safeBox);
  shield->setPixmap(crashScreenShield(colors.primary, 24, devicePixelRatioF()));
  safeRow->addWidget(shield, 0, Qt::AlignTop);
  auto* safeText = new QLabel(qtr("tCRASH_DATA_SAFE"), safeBox);
  safeText->setWordWrap(true);
  ui::setTextRole(safeText, ui::TextRole::bodyMedium, theme);
  ui::setSemanticsLabel(safeText, "crash.data_safe", safeText->text(), false);
  safeRow->addWidget(safeText, 1);
  column->addWidget(safeBox);
  column->addSpacing(24);

  auto* restartButton =
      crashScreenButton("crash.restart", QString::fromUtf8("\xE2\x86\xBB"), qtr("tCRASH_RESTART_APP"), content);
  column->addWidget(restartButton);
  column->addSpacing(8);
  auto* copyButton = crashScreenButton("crash.copy_diagnostics", QString::fromUtf8("\xE2\xA7\x89"),
                                       qtr("tCRASH_COPY_DIAGNOSTICS"), content);
  copyButton->setProperty("variant", "outlined");
  column->addWidget(copyButton);
  column->addSpacing(24);

  auto* hint = label(qtr("tCRASH_NO_DEVICE_RESTART"), ui::TextRole::bodySmall, "crash.no_device_restart");
  hint->setStyleSheet(QStringLiteral("color: %1;").arg(ui::cssColor(ui::withOpacity(colors.onSurface, 0.6))));
  column->addWidget(hint);
  column->addStretch(1);

  host_ = new ui::OverlayHost(page, scheduler, this);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addWidget(host_);

  connect(restartButton, &QPushButton::clicked, this, [this] { restartApp(); });
  connect(copyButton, &QPushButton::clicked, this, [this] { copyDiagnostics(); });
}

std::vector<std::string> GlobalCrashScreen::diagnosticsLines(const CrashInfo& crash) {
  std::vector<std::string> lines = {
      "Grovanthel crash report",
      "Time: " + crash.time.toLocal().toIso8601String(),
      "Fatal count: " + std::to_string(crash.fatalCount),
  };
  if (crash.graphicsContextLost) lines.emplace_back("Graphics: WebGL context lost");
  lines.emplace_back();
  lines.emplace_back("Bitte diese Info beim Support einfügen.");
  return lines;
}

std::string GlobalCrashScreen::diagnosticsText(const CrashInfo& crash) {
  std::string text;
  const auto lines = diagnosticsLines(crash);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

void GlobalCrashScreen::restartApp() {
  // Resetting tells the crash value's listeners at once, which may remove this screen: take what
  // the restart needs first and touch nothing of the screen afterwards.
  auto handler = handler_;
  if (!handler && sl().isRegistered<GlobalErrorHandler>()) handler = sl().get<GlobalErrorHandler>();
  auto restart = restart_;
  if (handler) {
    handler->reset();
  } else {
    logger().warning("Crash screen: no error handler to reset");
  }
  if (restart) restart();
}

void GlobalCrashScreen::copyDiagnostics() {
  if (auto* clipboard = QGuiApplication::clipboard()) {
    clipboard->setText(QString::fromStdString(diagnosticsText(crash_)));
  }
  if (host_) host_->showSnackbar(qtr("tCRASH_DIAGNOSTICS_COPIED"));
}

}  // namespace grv
