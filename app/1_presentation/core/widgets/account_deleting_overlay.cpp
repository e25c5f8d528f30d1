#include "app/1_presentation/core/widgets/account_deleting_overlay.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <variant>

#include "app/1_presentation/core/widgets/busy_ring.h"
#include "app/2_application/auth/auth_bloc.h"
#include "platform/async/stream.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

// Holds the page's watch of the authentication state; a child of the page, so it ends with it.
class AccountDeletingFollower final : public QObject {
 public:
  AccountDeletingFollower(QWidget* page, Scheduler& scheduler) : QObject(page), page_(page), scheduler_(scheduler) {}
  void render(const AuthBlocState& state) {
    const bool deleting = std::holds_alternative<AuthStateInProgress>(state);
    if (deleting && !overlay_) {
      overlay_ = new AccountDeletingOverlay(scheduler_, page_);
      overlay_->show();
      overlay_->raise();
    } else if (!deleting && overlay_) {
      overlay_->hide();
      overlay_->deleteLater();
      overlay_ = nullptr;
    }
  }
  Subscription subscription;

 private:
  QWidget* page_;
  Scheduler& scheduler_;
  QPointer<AccountDeletingOverlay> overlay_;
};

}  // namespace

AccountDeletingOverlay::AccountDeletingOverlay(Scheduler& scheduler, QWidget* parent) : QWidget(parent) {
  ui::setSemanticsLabel(this, "account-deleting.overlay", qtr("tDELETING_ACCOUNT"), false);
  setFocusPolicy(Qt::StrongFocus);
  const auto& colors = ui::currentTheme().colors;
  auto* card = new QFrame(this);
  card->setObjectName("account-deleting.card");
  card->setAttribute(Qt::WA_StyledBackground, true);
  card->setStyleSheet("QFrame#account-deleting\\.card { background: " + ui::cssColor(colors.surface) +
                      "; border-radius: 20px; } QLabel { background: transparent; color: " +
                      ui::cssColor(colors.onSurface) + "; }");
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(32, 28, 32, 28);
  column->setSpacing(20);
  column->addWidget(new BusyRing(scheduler, 36, colors.secondary, 3.5, card), 0, Qt::AlignHCenter);
  auto* text = new QLabel(qtr("tDELETING_ACCOUNT"), card);
  text->setProperty("textRole", "bodyLarge");
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  ui::setSemanticsLabel(text, "account-deleting.text", text->text(), false);
  column->addWidget(text);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  layout->addWidget(card, 0, Qt::AlignHCenter);
  layout->addStretch(1);
  if (parent) {
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }
  setFocus();
}

void AccountDeletingOverlay::follow(QWidget* page, std::shared_ptr<AuthBloc> bloc, Scheduler& scheduler) {
  if (!page || !bloc) return;
  follow(page, bloc->state(), bloc->stream(), scheduler);
}

void AccountDeletingOverlay::follow(QWidget* page, const AuthBlocState& current, Stream<AuthBlocState> states,
                                    Scheduler& scheduler) {
  if (!page) return;
  auto* follower = new AccountDeletingFollower(page, scheduler);
  follower->render(current);
  QPointer<AccountDeletingFollower> target = follower;
  follower->subscription = states.listen([target](const AuthBlocState& state) {
    if (target) target->render(state);
  });
}

bool AccountDeletingOverlay::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
      event->accept();  // nothing beneath the overlay gets it
      return true;
    default: return QWidget::event(event);
  }
}

bool AccountDeletingOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void AccountDeletingOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 140));  // black at 55 %
}

}  // namespace grv
