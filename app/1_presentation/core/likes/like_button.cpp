#include "app/1_presentation/core/likes/like_button.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <chrono>

#include "app/2_application/comments/comment_likes_cubit.h"
#include "app/2_application/garden_likes/garden_likes_cubit.h"
#include "platform/async/scheduler.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

QString likeButtonText(bool liked, std::int64_t count) {
  QString text = liked ? QStringLiteral("♥") : QStringLiteral("♡");
  if (count > 0) text += QStringLiteral(" ") + QString::number(count);
  return text;
}

// Colour and weight through the palette and font (a list holds many buttons; a style sheet each
// would cost a style of its own).
void styleLikeButton(QPushButton* button, const QColor& color, double fontPx) {
  QPalette palette = button->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) palette.setColor(group, QPalette::ButtonText, color);
  button->setPalette(palette);
  QFont font = button->font();
  font.setWeight(QFont::DemiBold);
  font.setPixelSize(static_cast<int>(fontPx));
  button->setFont(font);
  button->setFlat(true);
}

}  // namespace

LikeButton::LikeButton(std::shared_ptr<CommentLikesCubit> likes, std::int64_t commentId,
                       std::optional<std::string> authorId, QWidget* parent)
    : QWidget(parent), likes_(std::move(likes)), commentId_(commentId), authorId_(std::move(authorId)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  button_ = new QPushButton(this);
  button_->setCursor(Qt::PointingHandCursor);
  layout->addWidget(button_);
  ui::setSemanticsId(button_, QStringLiteral("comment.like.%1").arg(commentId_));
  connect(button_, &QPushButton::clicked, this, [this] {
    if (!likes_) return;
    spawn(likes_->toggle(authorId_, commentId_));  // returns at once; the state follows
  });
  if (likes_) {
    QPointer<LikeButton> self = this;
    sub_ = likes_->stream().listen([self](const CommentLikesState&) {
      if (self) self->render();
    });
  }
  render();
}

void LikeButton::render() {
  const ui::Theme& theme = ui::currentTheme();
  CommentLikeStats stats;
  std::optional<std::string> viewer;
  if (likes_) {
    stats = likes_->statsFor(commentId_);
    viewer = likes_->currentUserId();
  }
  const bool enabled = viewer && !(authorId_ && *authorId_ == *viewer);
  const QColor color = !enabled ? theme.colors.onSurface.lighter(160)
                       : stats.likedByMe ? theme.colors.error
                                         : theme.colors.onSurfaceVariant;
  button_->setEnabled(enabled);
  button_->setText(likeButtonText(stats.likedByMe, stats.likeCount));
  button_->setAccessibleName(qtr(stats.likedByMe ? "tUNLIKE" : "tLIKE"));
  button_->setProperty("liked", stats.likedByMe);
  styleLikeButton(button_, color, 15);
}

GardenLikeButton::GardenLikeButton(std::int64_t gardenId, std::int64_t likeCount, bool dark, double iconSize,
                                   double fontSize, std::shared_ptr<GardenLikesCubit> likes, QWidget* parent)
    : QWidget(parent),
      likes_(std::move(likes)),
      gardenId_(gardenId),
      likeCount_(likeCount),
      dark_(dark),
      iconSize_(iconSize),
      fontSize_(fontSize) {
  if (!likes_ && sl().isRegistered<GardenLikesCubit>()) likes_ = sl().get<GardenLikesCubit>();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  button_ = new QPushButton(this);
  button_->setCursor(Qt::PointingHandCursor);
  layout->addWidget(button_);
  ui::setSemanticsId(button_, QStringLiteral("garden.like.%1").arg(gardenId_));
  connect(button_, &QPushButton::clicked, this, [this] { onTap(); });
  if (likes_) {
    likes_->registerGarden(gardenId_, likeCount_);
    QPointer<GardenLikeButton> self = this;
    sub_ = likes_->stream().listen([self](const GardenLikesState&) {
      if (self) self->render();
    });
  }
  render();
}

void GardenLikeButton::onTap() {
  if (!likes_) return;
  QPointer<GardenLikeButton> self = this;
  auto likes = likes_;
  const std::int64_t gardenId = gardenId_;
  spawnFn([self, likes, gardenId]() -> Task<void> {
    const std::optional<bool> liked = co_await likes->toggle(gardenId);
    if (liked.value_or(false) && self) showLikeHeartBurst(self);
  });
}

void GardenLikeButton::render() {
  const ui::Theme& theme = ui::currentTheme();
  GardenLikeStats stats;
  stats.gardenId = gardenId_;
  stats.likeCount = likeCount_;
  bool signedIn = false;
  if (likes_) {
    if (const auto it = likes_->state().find(gardenId_); it != likes_->state().end()) stats = it->second;
  }
  signedIn = likes_ && likes_->isSignedIn();
  const bool enabled = signedIn && !stats.isOwnGarden;
  QColor color = dark_ ? QColor(Qt::white) : theme.colors.onSurfaceVariant;
  if (!enabled) color = dark_ ? ui::withOpacity(Qt::white, 0.54) : theme.colors.onSurface.lighter(160);
  else if (stats.likedByMe) color = QColor(0xFF, 0x52, 0x52);
  QString text = stats.likeCount > 0 ? QString::number(stats.likeCount) + QStringLiteral(" ") : QString();
  text += stats.likedByMe ? QStringLiteral("♥") : QStringLiteral("♡");
  button_->setEnabled(enabled);
  button_->setText(text);
  button_->setAccessibleName(qtr(stats.likedByMe ? "tUNLIKE" : "tLIKE"));
  button_->setProperty("liked", stats.likedByMe);
  button_->setProperty("heartColor", color);
  styleLikeButton(button_, color, std::max(iconSize_ * 0.8, fontSize_));
}

void showLikeHeartBurst(QWidget* context) {
  if (!context) return;
  QWidget* host = ui::OverlayHost::of(context);
  if (!host) host = context->window();
  if (!host) return;
  auto* heart = new QLabel(QStringLiteral("♥"), host);
  heart->setObjectName(QStringLiteral("likes.heartBurst"));
  heart->setAttribute(Qt::WA_TransparentForMouseEvents);
  heart->setAlignment(Qt::AlignCenter);
  heart->setStyleSheet(QStringLiteral("color: #FF5252; font-size: 160px; background: transparent;"));
  auto* fade = new QGraphicsOpacityEffect(heart);
  fade->setOpacity(0);
  heart->setGraphicsEffect(fade);
  heart->resize(host->size());
  heart->move(0, 0);
  heart->show();
  heart->raise();
  // 900 ms: fade in over the first quarter, hold, fade out over the last 30 %.
  Scheduler& clock = scheduler();
  const auto start = clock.now();
  QPointer<QLabel> view = heart;
  auto ticker = std::make_shared<std::optional<TimerHandle>>();
  *ticker = clock.every(std::chrono::milliseconds(16), [view, fade, start, ticker, &clock] {
    if (!view) {
      if (*ticker) (*ticker)->cancel();
      return;
    }
    const double t = static_cast<double>(clock.now().difference(start).count()) / 1000.0;
    if (t >= 900) {
      if (*ticker) (*ticker)->cancel();
      view->deleteLater();
      view->hide();
      return;
    }
    const double opacity = t < 225 ? 0.85 * t / 225 : t < 630 ? 0.85 : 0.85 * (900 - t) / 270;
    fade->setOpacity(opacity);
  });
}

}  // namespace grv
