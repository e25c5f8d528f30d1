#include "app/1_presentation/widgets/app_bar_message_actions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>

#include "app/1_presentation/core/widgets/sync_status_icon.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/2_application/badge/badge_cubit.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr int kMessageIconPixels = 26;
constexpr int kMessageButtonSide = 44;

}  // namespace

MessageActionIcon::MessageActionIcon(bool watchConnectivity, AppBarDeps deps, QWidget* parent)
    : QWidget(parent), watchConnectivity_(watchConnectivity), deps_(resolveAppBarDeps(std::move(deps))) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);

  buttonBox_ = new QWidget(this);
  buttonBox_->setFixedSize(kMessageButtonSide, kMessageButtonSide);
  button_ = new QToolButton(buttonBox_);
  button_->setGeometry(0, 0, kMessageButtonSide, kMessageButtonSide);
  button_->setAutoRaise(true);
  button_->setText(QString::fromUtf8("✉"));
  QFont iconFont = button_->font();
  iconFont.setPixelSize(kMessageIconPixels);
  button_->setFont(iconFont);
  button_->setCursor(Qt::PointingHandCursor);
  button_->setStyleSheet("QToolButton { background: transparent; border: none; }");
  ui::setSemanticsLabel(button_, "topbar.messages", qtr("tMESSAGES"));
  button_->setToolTip(qtr("tMESSAGES"));
  // The chip lies over the icon's top right corner, 6 px up and 6 px to the right.
  badge_ = new QLabel(buttonBox_);
  badge_->setObjectName("messages.badge");
  badge_->setAlignment(Qt::AlignCenter);
  QFont chipFont = badge_->font();
  chipFont.setBold(true);
  chipFont.setPixelSize(10);
  badge_->setFont(chipFont);
  badge_->setMinimumSize(16, 16);
  badge_->setStyleSheet("background: #F44336; color: white; border-radius: 8px; padding: 0px 4px;");
  badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
  badge_->hide();
  stack_->addWidget(buttonBox_);
  syncIcon_ = new SyncStatusIcon(this);
  stack_->addWidget(syncIcon_);

  QPointer<MessageActionIcon> self(this);
  connect(button_, &QToolButton::clicked, this, [this] {
    if (deps_.router) {
      if (auto pushed = deps_.router->push(MessagesRoute()); !pushed)
        logger().error("The conversations could not be opened", pushed.error().message);
    }
    if (deps_.badges) deps_.badges->clearMessages();
  });
  if (deps_.badges) {
    subscriptions_.push_back(deps_.badges->stream().listen([self](const BadgeState& state) {
      if (self) self->showCount(state.messages);
    }));
    showCount(deps_.badges->state().messages);
  }
  if (watchConnectivity_ && deps_.connectivity) {
    subscriptions_.push_back(deps_.connectivity->stream().listen([self](const ConnectivityState& state) {
      if (self) self->showOnline(state.hasInternetAccess);
    }));
    showOnline(deps_.connectivity->state().hasInternetAccess);
  }
}

MessageActionIcon::~MessageActionIcon() {
  for (auto& s : subscriptions_) s.cancel();
}

bool MessageActionIcon::showsMessagesButton() const { return stack_->currentWidget() == buttonBox_; }

void MessageActionIcon::showCount(int count) {
  const QString text = countChipText(count);
  badge_->setText(text);
  badge_->setVisible(!text.isEmpty());
  if (text.isEmpty()) return;
  badge_->adjustSize();
  const int iconRight = (kMessageButtonSide + kMessageIconPixels) / 2;
  const int iconTop = (kMessageButtonSide - kMessageIconPixels) / 2;
  badge_->move(std::min(iconRight + 6 - badge_->width(), kMessageButtonSide - badge_->width()), std::max(iconTop - 6, 0));
  badge_->raise();
}

void MessageActionIcon::showOnline(bool online) { stack_->setCurrentWidget(online ? buttonBox_ : syncIcon_); }

AppBarMessageActions::AppBarMessageActions(std::vector<QWidget*> actions, AppBarDeps deps, QWidget* parent)
    : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  icon_ = new MessageActionIcon(true, std::move(deps), this);
  row->addWidget(icon_);
  for (QWidget* action : actions)
    if (action) row->addWidget(action);
}

}  // namespace grv
