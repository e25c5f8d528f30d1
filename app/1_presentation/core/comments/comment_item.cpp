#include "app/1_presentation/core/comments/comment_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/comments/comment_composers.h"
#include "app/1_presentation/core/likes/like_button.h"
#include "app/1_presentation/core/user_feedback/block_user.h"
#include "app/1_presentation/core/user_feedback/report_flow.h"
#include "app/1_presentation/core/widgets/avatar.h"
#include "app/1_presentation/core/widgets/confirm_delete_dialog.h"
#include "app/1_presentation/core/widgets/expandable_rich_text.h"
#include "app/1_presentation/core/widgets/guest_gate.h"
#include "app/1_presentation/garden/widgets/awards/user_rank_text.h"
#include "app/2_application/comments/comment_bloc.h"
#include "app/2_application/comments/comment_likes_cubit.h"
#include "app/2_application/user/user_cache_cubit.h"
#include "app/3_domain/entities/user_rank.h"
#include "app/core/supabase_client.h"
#include "app/utils/relative_time.h"
#include "platform/async/scheduler.h"
#include "platform/backend/backend_client.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr std::int64_t kTopRank = 16;
constexpr int kRepliesShownFirst = 3;

struct CommentAuthor {
  QString name;
  std::int64_t rank = 0;
  QString avatarUrl;
};

// The author as the profile cache knows them, else the stored name, else `unknown`.
CommentAuthor commentAuthorOf(const Comment& c, const CommentViewDeps& deps, const QString& unknown) {
  CommentAuthor author;
  std::optional<CustomUser> profile;
  if (c.userId && deps.profiles) profile = deps.profiles->getUser(*c.userId);
  if (profile && profile->nickname) author.name = QString::fromStdString(*profile->nickname);
  else if (c.nickname) author.name = QString::fromStdString(*c.nickname);
  else author.name = unknown;
  if (profile) {
    author.rank = profile->rank_index;
    author.avatarUrl = QString::fromStdString(profile->avatar_url.value_or(""));
  }
  return author;
}

void askCommentAuthorProfile(const Comment& c, const CommentViewDeps& deps) {
  if (!c.userId || !deps.profiles || deps.profiles->getUser(*c.userId)) return;
  spawn(deps.profiles->loadUser(*c.userId));
}

QWidget* commentAvatar(const CommentAuthor& author, double size, double ring, QWidget* parent) {
  AvatarOptions options;
  options.levelRingColor = QColor::fromRgba(getUserRankColor(author.rank));
  options.levelRingWidth = ring;
  options.levelRingGlow = author.rank == kTopRank;
  return buildAvatar(author.avatarUrl, size, options, parent);
}

QLabel* commentHintLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  // Palettes, not style sheets: a list shows hundreds of these, and a style sheet per label costs
  // a style of its own each.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ui::currentTheme().colors.onSurfaceVariant);
  label->setPalette(palette);
  return label;
}

QPushButton* commentSmallButton(const QString& id, const QString& label, QWidget* parent) {
  auto* button = new QPushButton(label, parent);
  ui::setSemanticsLabel(button, id, label);
  button->setFlat(true);
  button->setMinimumHeight(32);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

ComposerDeps composerDepsFrom(const CommentViewDeps& deps) {
  ComposerDeps out;
  out.comments = deps.comments;
  out.viewerId = deps.viewerId;
  out.isGuest = [] { return GuestGate::isGuest(); };
  out.imageUrl = deps.imageUrl;
  return out;
}

// A bottom sheet of list entries; a tap runs `onPick` with the entry's id (the sheet stays).
QWidget* openCommentSheet(QWidget* context, const QString& id, const std::vector<std::pair<QString, QString>>& entries,
                          std::function<void(QWidget* sheet, const QString& entry)> onPick) {
  auto* host = ui::OverlayHost::of(context);
  if (!host) return nullptr;
  auto* sheet = new QWidget;
  ui::setSemanticsId(sheet, id, false);
  sheet->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(sheet);
  for (const auto& [entryId, label] : entries) {
    auto* entry = new QPushButton(label, sheet);
    ui::setSemanticsLabel(entry, entryId, label);
    entry->setFlat(true);
    entry->setStyleSheet(QStringLiteral("text-align: left; padding: 12px;"));
    QPointer<QWidget> sheetRef = sheet;
    QObject::connect(entry, &QPushButton::clicked, sheet, [sheetRef, entryId, onPick] {
      if (sheetRef) onPick(sheetRef, entryId);
    });
    column->addWidget(entry);
  }
  ui::ModalOptions options;
  options.bottomSheet = true;
  options.semanticsId = id;
  host->openModal(sheet, options);
  return sheet;
}

void closeSheetIfTop(QWidget* sheet) {
  if (!sheet) return;
  if (auto* host = ui::OverlayHost::of(sheet); host && host->isTopModal(sheet)) host->closeModal(sheet);
}

QString commentMenuLabel(const QString& entry) {
  if (entry.endsWith(QStringLiteral(".edit"))) return qtr("tEDIT");
  if (entry.endsWith(QStringLiteral(".delete"))) return qtr("tDELETE");
  if (entry.endsWith(QStringLiteral(".report"))) return qtr("tREPORT");
  return qtr("tBLOCK_USER");
}

ReportTarget commentReportTarget(const Comment& c, const std::string& viewer) {
  ReportTarget target;
  target.viewerId = viewer;
  target.contentType = "comment";
  target.contentId = c.commentId ? std::to_string(*c.commentId) : std::string();
  target.authorId = c.userId.value_or("");
  return target;
}

// Runs the report flow on the next turn when the item is still shown.
void reportCommentLater(QPointer<QWidget> item, Comment c, CommentViewDeps deps) {
  scheduler().post([item, c = std::move(c), deps = std::move(deps)] {
    if (!item) return;
    const auto viewer = deps.viewer();
    if (!viewer) return;
    spawn(runReportFlow(item, commentReportTarget(c, *viewer)));
  });
}

// The replies' column with a 2-point line on its left in the primary colour at 35 %.
class CommentThreadLine : public QWidget {
 public:
  explicit CommentThreadLine(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, 2, height()), ui::withOpacity(ui::currentTheme().colors.primary, 0.35));
  }
};

class CommentReplyItem : public QWidget {
 public:
  CommentReplyItem(Comment reply, std::int64_t parentId, CommentViewDeps deps, QWidget* parent)
      : QWidget(parent), reply_(std::move(reply)), parentId_(parentId), deps_(std::move(deps)) {
    const QString idText = reply_.commentId ? QString::number(*reply_.commentId) : QStringLiteral("new");
    setObjectName(QStringLiteral("reply.") + idText);
    askCommentAuthorProfile(reply_, deps_);
    const CommentAuthor author = commentAuthorOf(reply_, deps_, qtr("tUnknownUser"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 0, 4);
    auto* head = new QHBoxLayout;
    head->addWidget(commentAvatar(author, 28, 1.5, this));
    auto* name = new QLabel(author.name, this);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("reply.author"));
    QFont bold = name->font();
    bold.setWeight(QFont::DemiBold);
    name->setFont(bold);
    head->addWidget(name, 1);
    head->addWidget(commentHintLabel(QString::fromStdString(formatRelativeTime(reply_.createdAt.toLocal())), this));
    auto* more = new QPushButton(QStringLiteral("⋮"), this);
    ui::setSemanticsLabel(more, QStringLiteral("reply.menu.open"), qtr("tMORE"));
    more->setFlat(true);
    more->setFixedSize(24, 24);
    connect(more, &QPushButton::clicked, this, [this] { openMenu(); });
    head->addWidget(more);
    column->addLayout(head);
    const QString content = QString::fromStdString(reply_.content).trimmed();
    if (!content.isEmpty()) column->addWidget(new ExpandableRichText(content, this));
    auto* actions = new QHBoxLayout;
    if (reply_.commentId) actions->addWidget(new LikeButton(deps_.likes, *reply_.commentId, reply_.userId, this));
    auto* answer = commentSmallButton(QStringLiteral("reply.reply"), QStringLiteral("↩ ") + qtr("tREPLY"), this);
    const QString authorName = author.name;
    connect(answer, &QPushButton::clicked, this, [this, authorName] {
      showReplyComposer(this, composerDepsFrom(deps_), reply_.plantId, authorName, parentId_, authorName);
    });
    actions->addWidget(answer);
    actions->addStretch();
    column->addLayout(actions);
  }

  void openMenu() {
    std::vector<std::pair<QString, QString>> entries;
    for (const QString& id : replyMenuEntries(reply_, deps_.viewer(), deps_.viewerIsStaff()))
      entries.emplace_back(id, commentMenuLabel(id));
    QPointer<QWidget> self = this;
    openCommentSheet(this, QStringLiteral("reply.menu"), entries, [self](QWidget* sheet, const QString& entry) {
      closeSheetIfTop(sheet);
      if (!self) return;
      auto* item = static_cast<CommentReplyItem*>(self.data());
      if (entry == QStringLiteral("reply.menu.report")) {
        reportCommentLater(self, item->reply_, item->deps_);
        return;
      }
      const auto bloc = item->deps_.comments;
      const auto id = item->reply_.commentId;
      spawnFn([self, bloc, id]() -> Task<void> {
        const auto answer = co_await showConfirmDeleteDialog(self, qtr("tDELETE_COMMENT"), qtr("tARE_YOU_SURE_DELETE"));
        if (answer.value_or(false) && id && bloc) bloc->add(DeleteComment{*id});
      });
    });
  }

 private:
  Comment reply_;
  std::int64_t parentId_;
  CommentViewDeps deps_;
};

}  // namespace

// ---- deps and rights ----

bool CommentViewDeps::viewerIsStaff() const { return isStaff && isStaff(); }

QString commentImageUrl(const std::string& path) {
  return QString::fromStdString(supabase().storage("comment-image").publicUrl(path));
}

std::vector<QString> commentMenuEntries(const Comment& comment, const std::optional<std::string>& viewer, bool staff) {
  const bool author = viewer && comment.userId && *viewer == *comment.userId;
  std::vector<QString> out;
  if (author || staff) {
    out.emplace_back(QStringLiteral("comment.menu.edit"));
    out.emplace_back(QStringLiteral("comment.menu.delete"));
  }
  if (!author) {
    out.emplace_back(QStringLiteral("comment.menu.report"));
    out.emplace_back(QStringLiteral("comment.menu.block"));
  }
  return out;
}

std::vector<QString> replyMenuEntries(const Comment& reply, const std::optional<std::string>& viewer, bool staff) {
  const bool author = viewer && reply.userId && *viewer == *reply.userId;
  if (author || staff) return {QStringLiteral("reply.menu.delete")};
  if (viewer) return {QStringLiteral("reply.menu.report")};
  return {};
}

// ---- comment item ----

CommentItem::CommentItem(Comment comment, CommentViewDeps deps, QWidget* parent)
    : QWidget(parent), comment_(std::move(comment)), deps_(std::move(deps)) {
  setObjectName(QStringLiteral("comment.") +
                (comment_.commentId ? QString::number(*comment_.commentId) : QStringLiteral("new")));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(12, 10, 12, 10);
  askCommentAuthorProfile(comment_, deps_);
  if (comment_.userId && deps_.profiles && !deps_.profiles->getUser(*comment_.userId)) {
    auto* waiting = new QLabel(QStringLiteral("…"), this);
    waiting->setObjectName(QStringLiteral("comment.loading"));
    waiting->setAlignment(Qt::AlignCenter);
    column_->addWidget(waiting);
    QPointer<CommentItem> self = this;
    profileSub_ = deps_.profiles->stream().listen([self](const UserCacheState&) {
      if (self) self->build();
    });
    return;
  }
  build();
}

void CommentItem::build() {
  if (built_) return;
  if (comment_.userId && deps_.profiles && !deps_.profiles->getUser(*comment_.userId)) return;
  built_ = true;
  profileSub_.cancel();
  while (QLayoutItem* item = column_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const CommentAuthor author = commentAuthorOf(comment_, deps_, QStringLiteral("Unknown"));
  auto* head = new QHBoxLayout;
  head->addWidget(commentAvatar(author, 40, 2, this));
  auto* name = commentHintLabel(author.name + QStringLiteral(" - ") + QString::fromStdString(getUserRankStringPlusEmoji(author.rank)), this);
  name->setObjectName(QStringLiteral("comment.author"));
  head->addWidget(name, 1);
  head->addWidget(commentHintLabel(QString::fromStdString(formatRelativeTime(comment_.createdAt.toLocal())), this));
  auto* more = new QPushButton(QStringLiteral("⋮"), this);
  ui::setSemanticsLabel(more, QStringLiteral("comment.menu.open"), qtr("tMORE"));
  more->setFlat(true);
  more->setFixedSize(28, 28);
  connect(more, &QPushButton::clicked, this, [this] { openMenu(); });
  head->addWidget(more);
  column_->addLayout(head);

  const QString question = QString::fromStdString(comment_.aiQuestion.value_or("")).trimmed();
  if (!question.isEmpty()) {
    auto* marker = new QLabel(QStringLiteral("✨ ") + qtr("tAI_ANSWER"), this);
    marker->setObjectName(QStringLiteral("comment.aiMarker"));
    QFont markerFont = marker->font();
    markerFont.setBold(true);
    marker->setFont(markerFont);
    QPalette markerColors = marker->palette();
    markerColors.setColor(QPalette::WindowText, ui::currentTheme().colors.primary);
    marker->setPalette(markerColors);
    column_->addWidget(marker);
    auto* asked = commentHintLabel(question, this);
    QFont italic = asked->font();
    italic.setItalic(true);
    asked->setFont(italic);
    asked->setWordWrap(true);
    column_->addWidget(asked);
  }
  const QString content = QString::fromStdString(comment_.content).trimmed();
  if (!content.isEmpty()) {
    auto* text = new ExpandableRichText(content, this);
    text->setObjectName(QStringLiteral("comment.text"));
    column_->addWidget(text);
  }
  if (comment_.imagePath) {
    const QString address = deps_.imageUrl ? deps_.imageUrl(*comment_.imagePath) : QString();
    auto* image = new QPushButton(QStringLiteral("🖼"), this);
    ui::setSemanticsLabel(image, QStringLiteral("comment.image"), qtr("tIMAGE"));
    image->setFixedHeight(150);
    image->setToolTip(address);
    QFont big = image->font();
    big.setPixelSize(32);
    image->setFont(big);
    image->setFlat(true);
    image->setAutoFillBackground(true);
    QPalette fill = image->palette();
    fill.setColor(QPalette::Button, fill.color(QPalette::Midlight));
    image->setPalette(fill);
    column_->addWidget(image);
  }
  if (comment_.commentId) {
    auto* likeRow = new QHBoxLayout;
    likeRow->addWidget(new LikeButton(deps_.likes, *comment_.commentId, comment_.userId, this));
    likeRow->addStretch();
    column_->addLayout(likeRow);
    column_->addWidget(new CommentRepliesSection(*comment_.commentId, comment_.plantId, author.name, deps_, this));
  }
}

void CommentItem::openMenu() {
  std::vector<std::pair<QString, QString>> entries;
  for (const QString& id : commentMenuEntries(comment_, deps_.viewer(), deps_.viewerIsStaff()))
    entries.emplace_back(id, commentMenuLabel(id));
  QPointer<CommentItem> self = this;
  openCommentSheet(this, QStringLiteral("comment.menu"), entries, [self](QWidget* sheet, const QString& entry) {
    if (!self) return;
    if (entry == QStringLiteral("comment.menu.delete")) {
      QPointer<QWidget> sheetRef = sheet;
      const auto bloc = self->deps_.comments;
      const auto id = self->comment_.commentId;
      spawnFn([self, sheetRef, bloc, id]() -> Task<void> {
        const auto answer = co_await showConfirmDeleteDialog(sheetRef ? sheetRef.data() : self.data(),
                                                             qtr("tDELETE_COMMENT"), qtr("tARE_YOU_SURE_DELETE"));
        if (answer.value_or(false) && id && bloc) bloc->add(DeleteComment{*id});
        closeSheetIfTop(sheetRef);
      });
      return;
    }
    closeSheetIfTop(sheet);
    self->runMenuEntry(entry);
  });
}

void CommentItem::runMenuEntry(const QString& id) {
  if (id == QStringLiteral("comment.menu.edit")) {
    const QString plant = comment_.plantId ? QString::number(*comment_.plantId) : QString();
    AddCommentDialog::open(this, plant, comment_, composerDepsFrom(deps_));
  } else if (id == QStringLiteral("comment.menu.report")) {
    reportCommentLater(this, comment_, deps_);
  } else if (id == QStringLiteral("comment.menu.block")) {
    const auto viewer = deps_.viewer();
    if (!viewer || (comment_.userId && *comment_.userId == *viewer)) return;
    BlockUserRequest request;
    request.contentId = comment_.commentId ? std::optional<std::string>(std::to_string(*comment_.commentId)) : std::nullopt;
    request.contentType = "comment";
    request.context = parentWidget() ? parentWidget() : this;
    request.currentUserId = *viewer;
    QPointer<QWidget> page = request.context;
    request.showMessage = [page](const QString& text) {
      if (!page) return;
      if (auto* host = ui::OverlayHost::of(page)) host->showSnackbar(text);
    };
    request.targetNickname = QString::fromStdString(comment_.nickname.value_or("Unknown"));
    request.targetUserId = comment_.userId.value_or("");
    spawn(blockUser(std::move(request)));
  }
}

// ---- replies ----

CommentRepliesSection::CommentRepliesSection(std::int64_t parentId, std::optional<std::int64_t> plantId,
                                             QString parentAuthorName, CommentViewDeps deps, QWidget* parent)
    : QWidget(parent), parentId_(parentId), plantId_(plantId), parentAuthorName_(std::move(parentAuthorName)),
      deps_(std::move(deps)) {
  setObjectName(QStringLiteral("comment.replies.%1").arg(parentId_));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  listFrame_ = new CommentThreadLine(this);
  listFrame_->setObjectName(QStringLiteral("comment.replies.list"));
  list_ = new QVBoxLayout(listFrame_);
  list_->setContentsMargins(6, 0, 0, 0);
  column->addWidget(listFrame_);
  showAll_ = commentSmallButton(QStringLiteral("comment.replies.showAll"), QString(), this);
  connect(showAll_, &QPushButton::clicked, this, [this] {
    expanded_ = true;
    render();
  });
  column->addWidget(showAll_, 0, Qt::AlignLeft);
  reply_ = commentSmallButton(QStringLiteral("comment.replies.reply"), QString(), this);
  connect(reply_, &QPushButton::clicked, this, [this] {
    if (!plantId_) {
      logger().warning("Replies: no plant id for the reply composer");
      return;
    }
    showReplyComposer(this, composerDepsFrom(deps_), plantId_, parentAuthorName_, parentId_);
  });
  column->addWidget(reply_, 0, Qt::AlignLeft);
  if (deps_.comments) {
    QPointer<CommentRepliesSection> self = this;
    sub_ = deps_.comments->stream().listen([self](const CommentState&) {
      if (self) self->render();
    });
  }
  render();
}

int CommentRepliesSection::shownReplies() const { return list_->count(); }

void CommentRepliesSection::render() {
  std::vector<Comment> replies;
  if (deps_.comments)
    if (const auto* loaded = std::get_if<CommentsLoaded>(&deps_.comments->state())) replies = loaded->repliesFor(parentId_);
  const bool changed = replies != replies_;
  const int total = static_cast<int>(replies.size());
  const int shown = expanded_ || total <= kRepliesShownFirst ? total : kRepliesShownFirst;
  if (changed || list_->count() != shown) {
    replies_ = std::move(replies);
    while (QLayoutItem* item = list_->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    for (int i = 0; i < shown; ++i) list_->addWidget(new CommentReplyItem(replies_[static_cast<std::size_t>(i)], parentId_, deps_, listFrame_));
    if (changed && !replies_.empty() && deps_.likes) {
      std::vector<std::int64_t> ids;
      for (const auto& r : replies_)
        if (r.commentId) ids.push_back(*r.commentId);
      QPointer<CommentRepliesSection> self = this;
      auto likes = deps_.likes;
      scheduler().post([self, likes, ids] {
        if (self) spawn(likes->ensureLoaded(ids));
      });
    }
  }
  listFrame_->setVisible(shown > 0);
  showAll_->setVisible(total > kRepliesShownFirst && !expanded_);
  showAll_->setText(qtr("tSHOW_ALL_REPLIES", {{"count", std::to_string(total)}}));
  reply_->setText(QStringLiteral("↩ ") + (total == 0 ? qtr("tREPLY")
                                                     : qtr("tREPLY_WITH_COUNT", {{"count", std::to_string(total)}})));
}

}  // namespace grv
