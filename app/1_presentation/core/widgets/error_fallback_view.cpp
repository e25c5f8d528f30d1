#include "app/1_presentation/core/widgets/error_fallback_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/asset_image.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/core/app_scope.h"
#include "app/1_presentation/core/app_restart.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

QLabel* fallbackLabel(const QString& text, const QString& id, double opacity, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet("color: " + ui::cssColor(ui::withOpacity(Qt::white, opacity)) + "; background: transparent;");
  ui::setSemanticsLabel(label, id, text, false);
  return label;
}

}  // namespace

ErrorFallbackView::ErrorFallbackView(Scheduler& scheduler, QWidget* parent, std::function<void()> restart,
                                     std::function<void()> quit)
    : QWidget(parent), restart_(std::move(restart)), quit_(std::move(quit)) {
  ui::setSemanticsId(this, "error.fallback", false);
  if (!restart_) restart_ = [] { requestAppRestart(); };
  if (!quit_) quit_ = [] { QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit)); };
  const ui::Theme& theme = ui::currentTheme();
  loadAssetImage("logos/background2.jpg", this, [this](const QImage& image) {
    background_ = image;
    update();
  });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);
  column->addStretch(1);
  auto* logo = new QLabel(this);
  logo->setAlignment(Qt::AlignCenter);
  logo->setFixedHeight(200);
  showAssetImage(logo, "logos/App_logo2.png", 200);
  column->addWidget(logo);
  column->addSpacing(32);
  auto* spinner = new QProgressBar(this);
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedSize(160, 4);
  spinner->setStyleSheet("QProgressBar { background: transparent; border: none; } QProgressBar::chunk { background: " +
                         ui::cssColor(ui::withOpacity(Qt::white, 0.9)) + "; }");
  column->addWidget(spinner, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  column->addWidget(fallbackLabel(qtr("tCheckingConnection"), "error.fallback.checking", 0.7, this));

  actions_ = new QWidget(this);
  actions_->setObjectName("error.fallback.actions");
  auto* more = new QVBoxLayout(actions_);
  more->setContentsMargins(0, 36, 0, 0);
  more->setSpacing(0);
  auto* icon = new QLabel(QString::fromUtf8("\xF0\x9F\x9A\xA7"), actions_);  // construction
  icon->setAlignment(Qt::AlignCenter);
  icon->setFont(ui::scaledFont(icon->font(), 64.0 / std::max(1, icon->fontInfo().pixelSize())));
  icon->setStyleSheet("color: " + ui::cssColor(theme.colors.primary) + "; background: transparent;");
  more->addWidget(icon);
  more->addSpacing(24);
  auto* title = fallbackLabel(qtr("tSomethingWentWrong"), "error.fallback.title", 1.0, actions_);
  ui::setTextRole(title, ui::TextRole::headlineSmall, theme);
  title->setStyleSheet("color: white; background: transparent;");
  more->addWidget(title);
  more->addSpacing(12);
  auto* body = fallbackLabel(qtr("tNoDataLoaded"), "error.fallback.body", 0.7, actions_);
  ui::setTextRole(body, ui::TextRole::bodyMedium, theme);
  body->setStyleSheet("color: " + ui::cssColor(ui::withOpacity(Qt::white, 0.7)) + "; background: transparent;");
  more->addWidget(body);
  more->addSpacing(16);
  auto* restartButton = new QPushButton(QString::fromUtf8("\xE2\x86\xBB  ") + qtr("tRestartApp"), actions_);
  ui::setSemanticsLabel(restartButton, "error.fallback.restart", qtr("tRestartApp"));
  more->addWidget(restartButton, 0, Qt::AlignHCenter);
  more->addSpacing(12);
  auto* quitButton = new QPushButton(QString::fromUtf8("\xE2\x9C\x95  ") + qtr("tExitApp"), actions_);
  quitButton->setProperty("variant", "outlined");
  ui::setSemanticsLabel(quitButton, "error.fallback.exit", qtr("tExitApp"));
  quitButton->setStyleSheet("color: white;");
  more->addWidget(quitButton, 0, Qt::AlignHCenter);
  actions_->setVisible(false);
  column->addWidget(actions_);
  column->addStretch(1);

  connect(restartButton, &QPushButton::clicked, this, [this] { restartApp(); });
  connect(quitButton, &QPushButton::clicked, this, [this] { quit_(); });
  timer_ = scheduler.after(kActionsDelay, [this] { showActions(); });
}

ErrorFallbackView::~ErrorFallbackView() { timer_.cancel(); }

void ErrorFallbackView::showActions() {
  showActions_ = true;
  actions_->setVisible(true);
  update();
}

void ErrorFallbackView::restartApp() {
  // The garden holder's close() is synchronous: nothing is left to wait for once it returns.
  if (auto* scope = AppScope::current(); scope && scope->gardenBloc()) scope->gardenBloc()->close();
  restart_();
}

void ErrorFallbackView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor("#1F3A26"));
  if (background_.isNull()) return;
  // Cropped to fill.
  const QSizeF scaled = QSizeF(background_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
  const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
  painter.drawImage(target, background_);
  painter.fillRect(rect(), QColor(0, 0, 0, 70));
}

}  // namespace grv
