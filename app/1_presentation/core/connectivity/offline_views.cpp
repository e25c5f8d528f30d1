#include "app/1_presentation/core/connectivity/offline_views.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

const QString kOfflineCloudGlyph = QStringLiteral("☁");

QString offlineViewsColor(double opacity) {
  QColor color = ui::currentTheme().colors.onSurface;
  color.setAlphaF(opacity);
  return ui::cssColor(color);
}

// The tap area over a disabled control: says why it is disabled.
class OnlineOnlyTapArea : public QWidget {
 public:
  explicit OnlineOnlyTapArea(QWidget* parent) : QWidget(parent) {
    setObjectName("onlineOnly.why");
    setCursor(Qt::ForbiddenCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    if (auto* host = ui::OverlayHost::of(this)) {
      host->hideSnackbar();
      host->showSnackbar(kOfflineCloudGlyph + "  " + qtr("tFEATURE_NEEDS_INTERNET"), std::chrono::seconds(3));
    }
  }
};

}  // namespace

OfflinePlaceholder::OfflinePlaceholder(QString messageKey, bool compact, QWidget* parent) : QFrame(parent) {
  setObjectName("offline.placeholder");
  message_ = qtr(messageKey.isEmpty() ? std::string("tOFFLINE_GENERIC") : messageKey.toStdString());
  auto* row = new QHBoxLayout(this);
  auto* icon = new QLabel(kOfflineCloudGlyph, this);
  icon->setStyleSheet("color: " + offlineViewsColor(0.4) + "; font-size: " + (compact ? "18px" : "28px") + ";");
  icon->setAlignment(Qt::AlignTop);
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* message = new QLabel(message_, this);
  message->setWordWrap(true);
  message->setStyleSheet("color: " + offlineViewsColor(0.6) + ";");
  ui::setSemanticsLabel(message, "offline.placeholder.message", message_, false);
  if (compact) {
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    message->setProperty("textRole", "bodySmall");
    row->addWidget(message, 1);
    return;
  }
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(12);
  QColor fill = ui::currentTheme().colors.surface;
  fill.setAlphaF(0.4);
  setStyleSheet("#offline\\.placeholder { background: " + ui::cssColor(fill) + "; border-radius: 12px; }");
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  auto* title = new QLabel(qtr("tOFFLINE_TITLE"), this);
  title->setProperty("textRole", "titleSmall");
  title->setStyleSheet("color: " + offlineViewsColor(0.6) + "; font-weight: 600;");
  ui::setSemanticsLabel(title, "offline.placeholder.title", title->text(), false);
  column->addWidget(title);
  message->setProperty("textRole", "bodyMedium");
  column->addWidget(message);
  row->addLayout(column, 1);
}

OnlineOnlyWrap::OnlineOnlyWrap(QWidget* child, std::shared_ptr<ConnectivityCubit> cubit, QWidget* parent)
    : QWidget(parent), child_(child) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  child_->setParent(this);
  childFocus_ = child_->focusPolicy();
  layout->addWidget(child_);
  overlay_ = new OnlineOnlyTapArea(this);
  auto* badge = new QLabel(kOfflineCloudGlyph, this);
  badge->setAlignment(Qt::AlignCenter);
  badge_ = badge;
  badge_->setObjectName("onlineOnly.badge");
  badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
  badge_->setFixedSize(20, 20);
  badge_->setStyleSheet("background: rgba(97, 97, 97, 0.85); color: white; border-radius: 8px; font-size: 12px;");
  if (!cubit) cubit = sl().get<ConnectivityCubit>();
  QPointer<OnlineOnlyWrap> self = this;
  sub_ = cubit->stream().listen([self](const ConnectivityState& s) {
    if (self) self->apply(s.hasInternetAccess);
  });
  apply(cubit->state().hasInternetAccess);
}

void OnlineOnlyWrap::apply(bool online) {
  offline_ = !online;
  child_->setAttribute(Qt::WA_TransparentForMouseEvents, offline_);
  child_->setFocusPolicy(offline_ ? Qt::NoFocus : childFocus_);
  if (offline_) {
    auto* effect = new QGraphicsOpacityEffect(child_);
    effect->setOpacity(0.4);
    child_->setGraphicsEffect(effect);
  } else {
    child_->setGraphicsEffect(nullptr);
  }
  overlay_->setVisible(offline_);
  badge_->setVisible(offline_);
  if (offline_) {
    overlay_->raise();
    badge_->raise();
  }
}

void OnlineOnlyWrap::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  overlay_->setGeometry(rect());
  badge_->move(width() - badge_->width() - 4, 4);
}

void showOfflineSnackbar(QWidget* context, std::function<void()> retry) {
  auto* host = ui::OverlayHost::of(context);
  if (!host) return;
  host->hideSnackbar();
  host->showSnackbarWithAction(qtr("tNO_INTERNET"), qtr("tRETRY"), std::move(retry));
}

}  // namespace grv
