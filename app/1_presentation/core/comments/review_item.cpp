#include "app/1_presentation/core/comments/review_item.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/1_presentation/core/comments/add_review_dialog.h"
#include "app/1_presentation/core/user_feedback/block_user.h"
#include "app/1_presentation/core/user_feedback/report_flow.h"
#include "app/1_presentation/core/user_feedback/user_feedback_support.h"
#include "app/1_presentation/core/widgets/avatar.h"
#include "app/1_presentation/core/widgets/confirm_delete_dialog.h"
#include "app/1_presentation/core/widgets/expandable_rich_text.h"
#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/1_presentation/garden/widgets/awards/user_rank_text.h"
#include "app/2_application/report/report_bloc.h"
#include "app/2_application/review/review_bloc.h"
#include "app/2_application/user/user_cache_cubit.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/user_rank.h"
#include "app/2_application/core/app_scope.h"
#include "app/utils/relative_time.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr int kReviewTopRank = 16;

QLabel* reviewRatingRow(QWidget* parent, QHBoxLayout* row, const char* scaleId, const char* key, double rating) {
  auto* label = new QLabel(qtr(key), parent);
  label->setFixedWidth(80);
  row->addWidget(label);
  const int filled = filledReviewStars(rating);
  QString stars;
  for (int i = 0; i < 9; ++i) stars += i < filled ? QChar(0x2605) : QChar(0x2606);  // filled and empty stars
  auto* starLabel = new QLabel(stars, parent);
  starLabel->setStyleSheet("color: #ffc107; font-size: 12px;");
  ui::setSemanticsLabel(starLabel, QString("review.stars.") + scaleId, stars, false);
  row->addWidget(starLabel);
  auto* value = new QLabel(reviewRatingText(rating), parent);
  ui::setSemanticsLabel(value, QString("review.rating.") + scaleId, value->text(), false);
  row->addWidget(value);
  row->addStretch(1);
  return value;
}

QString reviewMenuLabelKey(ReviewMenuEntry entry) {
  switch (entry) {
    case ReviewMenuEntry::edit: return "tEDIT";
    case ReviewMenuEntry::remove: return "tDELETE";
    case ReviewMenuEntry::report: return "tREPORT";
    case ReviewMenuEntry::block: return "tBLOCK_USER";
  }
  return {};
}

QString reviewMenuId(ReviewMenuEntry entry) {
  switch (entry) {
    case ReviewMenuEntry::edit: return "review.menu.edit";
    case ReviewMenuEntry::remove: return "review.menu.delete";
    case ReviewMenuEntry::report: return "review.menu.report";
    case ReviewMenuEntry::block: return "review.menu.block";
  }
  return {};
}

}  // namespace

std::vector<ReviewMenuEntry> reviewMenuEntries(const std::string& viewerId, const std::optional<std::string>& authorId) {
  const bool isAuthor = !viewerId.empty() && authorId && *authorId == viewerId;
  if (isAuthor) return {ReviewMenuEntry::edit, ReviewMenuEntry::remove};
  return {ReviewMenuEntry::report, ReviewMenuEntry::block};
}

int filledReviewStars(double rating) {
  if (!std::isfinite(rating) || rating <= 0) return 0;
  return static_cast<int>(std::min(9.0, std::ceil(rating)));
}

QString reviewRatingText(double rating) {
  const double whole = std::isfinite(rating) ? std::floor(rating) : 0;
  return QString::number(static_cast<long long>(whole)) + "/9";
}

// Cleared when the item goes: work that resumes afterwards leaves it alone.
struct ReviewItem::Alive {
  ReviewItem* item = nullptr;
};

ReviewItem::ReviewItem(Review review, QWidget* parent)
    : QWidget(parent), review_(std::move(review)), alive_(std::make_shared<Alive>()) {
  alive_->item = this;
  ui::setSemanticsId(this, QString::fromStdString("review.item." + std::to_string(review_.commentId)), false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  content_ = new QWidget(this);
  auto* contentLayout = new QVBoxLayout(content_);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content_);
  auto* social = new QWidget(this);
  ui::setSemanticsId(social, "review.social", false);
  social_ = new QVBoxLayout(social);
  social_->setContentsMargins(12, 0, 12, 8);
  layout->addWidget(social);
  if (AppScope* scope = AppScope::current()) {
    QPointer<ReviewItem> self = this;
    if (auto cache = scope->userCacheCubit())
      cacheSub_ = cache->stream().listen([self](const UserCacheState&) {
        if (self) self->render();
      });
    if (auto users = scope->userCubit())
      userSub_ = users->stream().listen([self](const UserState&) {
        if (self) self->render();
      });
  }
  render();
}

ReviewItem::~ReviewItem() {
  alive_->item = nullptr;
  cacheSub_.cancel();
  userSub_.cancel();
}

QString ReviewItem::authorName() const {
  AppScope* scope = AppScope::current();
  if (scope && scope->userCacheCubit() && review_.userId)
    if (auto profile = scope->userCacheCubit()->getUser(*review_.userId); profile && profile->nickname)
      return QString::fromStdString(*profile->nickname);
  return "Unknown";
}

void ReviewItem::render() {
  // The previous build leaves the tree at once and is deleted later (a signal of it may be running).
  if (inner_) {
    inner_->hide();
    inner_->setParent(nullptr);
    inner_->deleteLater();
  }
  inner_ = new QWidget(content_);
  content_->layout()->addWidget(inner_);
  auto* outer = new QVBoxLayout(inner_);
  outer->setContentsMargins(0, 0, 0, 0);

  AppScope* scope = AppScope::current();
  std::shared_ptr<UserCacheCubit> cache = scope ? scope->userCacheCubit() : nullptr;
  std::optional<CustomUser> profile;
  if (cache && review_.userId) {
    profile = cache->getUser(*review_.userId);
    if (!profile && !askedForProfile_) {
      askedForProfile_ = true;
      spawn(cache->loadUser(*review_.userId));
    }
  }
  if (review_.userId && cache && !profile) {
    auto* spinner = new QProgressBar(inner_);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 6);
    ui::setSemanticsId(spinner, "review.loading", false);
    outer->addWidget(spinner, 0, Qt::AlignCenter);
    social_->parentWidget()->hide();
    return;
  }
  social_->parentWidget()->show();

  const QString name = authorName();
  const std::int64_t rank = profile ? profile->rank_index : 0;

  auto* card = new QFrame(inner_);
  card->setObjectName("review.card");
  card->setStyleSheet("QFrame#review\\.card { border: 1px solid rgba(46, 125, 50, 0.3); border-radius: 12px; }");
  auto* body = new QVBoxLayout(card);
  body->setContentsMargins(12, 10, 12, 10);
  body->setSpacing(8);
  outer->addWidget(card);

  // Header: avatar with the rank ring, name and rank, the badge, the date, the options.
  auto* header = new QHBoxLayout;
  AvatarOptions ring;
  ring.levelRingColor = QColor::fromRgba(getUserRankColor(rank));
  ring.levelRingWidth = 2;
  ring.levelRingGlow = rank == kReviewTopRank;
  const QString avatarUrl = profile && profile->avatar_url ? QString::fromStdString(*profile->avatar_url) : QString();
  header->addWidget(buildAvatar(avatarUrl, 40, ring, card), 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  auto* nameRow = new QHBoxLayout;
  const QString nameLine = name + " - " + QString::fromStdString(getUserRankStringPlusEmoji(rank));
  auto* nameLabel = new QLabel(card);
  nameLabel->setText(nameLabel->fontMetrics().elidedText(nameLine, Qt::ElideRight, 260));
  nameLabel->setToolTip(nameLine);
  ui::setSemanticsLabel(nameLabel, "review.author", nameLine, false);
  nameRow->addWidget(nameLabel);
  auto* badge = new QLabel(qtr("tREVIEW"), card);
  badge->setStyleSheet("background: #2e7d32; color: white; font-weight: 700; border-radius: 6px; padding: 1px 6px;");
  ui::setSemanticsLabel(badge, "review.badge", badge->text(), false);
  nameRow->addWidget(badge);
  nameRow->addStretch(1);
  titles->addLayout(nameRow);
  auto* date = new QLabel(QString::fromStdString(formatRelativeTime(review_.createdAt)), card);
  date->setStyleSheet("color: palette(placeholder-text);");
  ui::setSemanticsLabel(date, "review.date", date->text(), false);
  titles->addWidget(date);
  header->addLayout(titles, 1);
  auto* options = new QToolButton(card);
  options->setText(QString::fromUtf8("\xE2\x8B\xAE"));  // vertical ellipsis
  options->setAutoRaise(true);
  ui::setSemanticsLabel(options, "review.options", qtr("tOPTIONS"));
  QObject::connect(options, &QToolButton::clicked, this, [this] { spawn(openMenu()); });
  header->addWidget(options, 0, Qt::AlignTop);
  body->addLayout(header);

  // Ratings: a box when any is present; a row for each present rating that is not zero.
  const std::optional<double> ratings[3] = {review_.edibilityRating, review_.medicinalRating, review_.otherUseRating};
  const char* const keys[3] = {"tEDIBILITY", "tMEDICINAL", "tOTHER_USE"};
  const char* const ids[3] = {"edibility", "medicinal", "otherUse"};
  if (std::any_of(std::begin(ratings), std::end(ratings), [](const auto& r) { return r.has_value(); })) {
    auto* box = new QFrame(card);
    box->setObjectName("review.ratings");
    box->setStyleSheet("QFrame#review\\.ratings { background: rgba(46, 125, 50, 0.06); border-radius: 8px; }");
    auto* boxLayout = new QVBoxLayout(box);
    auto* boxTitle = new QLabel(qtr("tRATINGS"), box);
    boxTitle->setStyleSheet("font-weight: 700;");
    ui::setSemanticsLabel(boxTitle, "review.ratings.title", boxTitle->text(), false);
    boxLayout->addWidget(boxTitle);
    for (int i = 0; i < 3; ++i) {
      if (!ratings[i] || *ratings[i] == 0) continue;
      auto* row = new QHBoxLayout;
      reviewRatingRow(box, row, ids[i], keys[i], *ratings[i]);
      boxLayout->addLayout(row);
    }
    body->addWidget(box);
  }

  const std::string text = text::trim(review_.content);
  if (!text.empty()) {
    auto* content = new ExpandableRichText(QString::fromStdString(text), card);
    ui::setSemanticsId(content, "review.text", false);
    body->addWidget(content);
  }
  if (review_.imagePath) {
    auto* image = new QLabel(QString::fromUtf8("\xF0\x9F\x96\xBC"), card);  // the photo's place
    image->setFixedHeight(150);
    image->setAlignment(Qt::AlignCenter);
    image->setStyleSheet("background: rgba(0,0,0,0.06); border-radius: 8px; font-size: 40px;");
    ui::setSemanticsId(image, "review.image", false);
    body->addWidget(image);
  }
}

Task<void> ReviewItem::openMenu() {
  std::shared_ptr<Alive> alive = alive_;
  const auto entries = reviewMenuEntries(signedInViewerId(), review_.userId);
  DialogSpec spec;
  spec.id = "review.menu";
  spec.title = qtr("tREVIEW");
  spec.dismissAnswer = -1;
  for (std::size_t i = 0; i < entries.size(); ++i)
    spec.actions.push_back(DialogAction{reviewMenuId(entries[i]), qtr(reviewMenuLabelKey(entries[i]).toStdString()),
                                        DialogAction::Style::text, static_cast<int>(i)});
  const int answer = co_await showChoiceDialog(this, std::move(spec));
  ReviewItem* item = alive->item;
  if (!item || answer < 0 || answer >= static_cast<int>(entries.size())) co_return;
  co_await item->runEntry(entries[static_cast<std::size_t>(answer)]);
}

Task<void> ReviewItem::runEntry(ReviewMenuEntry entry) {
  std::shared_ptr<Alive> alive = alive_;
  const Review review = review_;
  const std::string viewer = signedInViewerId();
  switch (entry) {
    case ReviewMenuEntry::edit:
      co_await showAddReviewDialog(this, QString::number(review.plantId), review);
      co_return;
    case ReviewMenuEntry::remove: {
      const auto yes = co_await showConfirmDeleteDialog(this, qtr("tDELETE_REVIEW"), qtr("tDELETE_REVIEW_CONFIRMATION"));
      if (!yes.value_or(false) || !alive->item) co_return;
      AppScope* scope = AppScope::current();
      if (auto bloc = scope ? scope->reviewBloc() : nullptr) {
        DeleteReviewEvent remove;
        remove.commentId = review.commentId;
        remove.ratingId = review.ratingId;
        bloc->add(remove);
      }
      co_return;
    }
    case ReviewMenuEntry::report: {
      // On the next turn, while the item is still shown.
      ReportTarget target;
      target.viewerId = viewer;
      target.contentType = "review";
      target.contentId = std::to_string(review.commentId);
      target.authorId = review.userId.value_or("");
      scheduler().post([alive, target] {
        if (ReviewItem* item = alive->item) spawn(runReportFlow(item, target));
      });
      co_return;
    }
    case ReviewMenuEntry::block: {
      QPointer<QWidget> page = this;
      BlockUserRequest request;
      request.contentId = std::to_string(review.commentId);
      request.contentType = "review";
      request.context = this;
      request.currentUserId = viewer;
      request.showMessage = [page](const QString& message) {
        if (!page) return;
        if (auto* host = ui::OverlayHost::of(page)) host->showSnackbar(message);
      };
      request.targetNickname = authorName();
      request.targetUserId = review.userId.value_or("");
      co_await blockUser(std::move(request));
      co_return;
    }
  }
}

}  // namespace grv
