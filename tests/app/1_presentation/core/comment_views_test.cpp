// The comment controls: menus per viewer, replies shown three at a time, the reply composer's
// prefill and event, the like buttons, and a picture of a comment with replies.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/1_presentation/core/comments/comment_composers.h"
#include "app/1_presentation/core/comments/comment_item.h"
#include "app/1_presentation/core/likes/like_button.h"
#include "app/2_application/comments/comment_bloc.h"
#include "app/2_application/comments/comment_likes_cubit.h"
#include "app/2_application/garden_likes/garden_likes_cubit.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"
#include "tests/app/account_test_support.h"
#include "tests/app/comment_test_support.h"

namespace grv {
namespace {

using accounttest::settle;
using commenttest::commentFixture;

struct CommentViews : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<commenttest::MemoryCommentStore> store = std::make_shared<commenttest::MemoryCommentStore>();
  std::shared_ptr<commenttest::WaitingLikeStore> likeStore = std::make_shared<commenttest::WaitingLikeStore>();
  std::shared_ptr<commenttest::FixedViewer> viewer = std::make_shared<commenttest::FixedViewer>();
  std::shared_ptr<CommentBloc> bloc;
  std::shared_ptr<CommentLikesCubit> likes;
  QWidget* content = nullptr;
  std::unique_ptr<ui::OverlayHost> host;
  bool staff = false;

  void SetUp() override {
    time.install();
    bloc = std::make_shared<CommentBloc>(store, nullptr);
    likes = std::make_shared<CommentLikesCubit>(likeStore, viewer);
    content = new QWidget;
    host = std::make_unique<ui::OverlayHost>(content, time);
    host->resize(600, 900);
    host->show();
  }
  void TearDown() override {
    host.reset();
    bloc->close();
    likes->close();
    installScheduler(nullptr);
  }
  CommentViewDeps deps() {
    CommentViewDeps d;
    d.comments = bloc;
    d.likes = likes;
    auto who = viewer;
    d.viewerId = [who]() -> std::optional<std::string> {
      if (who->id.empty()) return std::nullopt;
      return who->id;
    };
    d.isStaff = [this] { return staff; };
    d.imageUrl = [](const std::string& path) { return QString::fromStdString("http://storage.test/" + path); };
    return d;
  }
  void loadWithReplies(int count) {
    store->top = {commentFixture(1, "ann")};
    store->replies.clear();
    for (int i = 0; i < count; ++i) store->replies.push_back(commentFixture(10 + i, i % 2 ? "ben" : "cy", 1));
    bloc->add(LoadComments{1, true});
    settle(time);
  }
  CommentItem* item(const Comment& c) {
    auto* view = new CommentItem(c, deps(), content);
    view->resize(560, view->sizeHint().height());
    view->show();
    return view;
  }
  // The semantics ids of the entries of the sheet on top.
  std::vector<QString> sheetEntries() {
    std::vector<QString> out;
    QWidget* sheet = host->topModal();
    if (!sheet) return out;
    for (auto* b : sheet->findChildren<QPushButton*>()) out.push_back(b->objectName());
    return out;
  }
  void closeTop() {
    if (QWidget* top = host->topModal()) host->closeModal(top);
    settle(time);
  }
  template <class W = QPushButton>
  W* find(QWidget* root, const QString& id) {
    return qobject_cast<W*>(ui::findBySemanticsId(root, id));
  }
};

TEST_F(CommentViews, MenusFollowTheViewersRights) {
  loadWithReplies(1);
  const Comment comment = commentFixture(1, "ann");
  struct Case {
    const char* name;
    std::string viewerId;
    bool staff;
    std::vector<QString> commentMenu;
    std::vector<QString> replyMenu;  // the reply is Cy's
  } cases[] = {
      {"author", "ann", false, {"comment.menu.edit", "comment.menu.delete"}, {"reply.menu.report"}},
      {"staff", "stella", true,
       {"comment.menu.edit", "comment.menu.delete", "comment.menu.report", "comment.menu.block"}, {"reply.menu.delete"}},
      {"other", "ben", false, {"comment.menu.report", "comment.menu.block"}, {"reply.menu.report"}},
      {"reply author", "cy", false, {"comment.menu.report", "comment.menu.block"}, {"reply.menu.delete"}},
      {"signed out", "", false, {"comment.menu.report", "comment.menu.block"}, {}},
  };
  for (const auto& c : cases) {
    viewer->id = c.viewerId;
    staff = c.staff;
    auto* view = item(comment);
    find(view, "comment.menu.open")->click();
    EXPECT_EQ(sheetEntries(), c.commentMenu) << c.name;
    closeTop();
    find(view, "reply.menu.open")->click();
    EXPECT_EQ(sheetEntries(), c.replyMenu) << c.name;
    closeTop();
    delete view;
  }
}

TEST_F(CommentViews, ShowsThreeRepliesUntilAllAreAskedFor) {
  struct Case {
    int replies;
    int shownFirst;
    bool showAll;
  } cases[] = {{0, 0, false}, {3, 3, false}, {4, 3, true}};
  for (const auto& c : cases) {
    loadWithReplies(c.replies);
    auto* view = item(commentFixture(1, "ann"));
    auto* section = dynamic_cast<CommentRepliesSection*>(view->findChild<QWidget*>("comment.replies.1"));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->shownReplies(), c.shownFirst) << c.replies;
    auto* showAll = find(view, "comment.replies.showAll");
    EXPECT_EQ(showAll->isVisibleTo(view), c.showAll) << c.replies;
    const QString replyLabel = find(view, "comment.replies.reply")->text();
    if (c.replies == 0) {
      EXPECT_TRUE(replyLabel.endsWith(qtr("tREPLY")));
    } else {
      EXPECT_TRUE(replyLabel.endsWith(qtr("tREPLY_WITH_COUNT", {{"count", std::to_string(c.replies)}})));
    }
    if (c.showAll) {
      EXPECT_EQ(showAll->text(), qtr("tSHOW_ALL_REPLIES", {{"count", "4"}}));
      showAll->click();
      EXPECT_EQ(section->shownReplies(), 4);
      EXPECT_FALSE(showAll->isVisibleTo(view));
      // the replies' like statistics are asked for after the frame, while the section is shown
      settle(time);
      ASSERT_EQ(likeStore->loads.size(), 1u);
      EXPECT_EQ(likeStore->loads.back(), (std::vector<std::int64_t>{10, 11, 12, 13}));
    }
    delete view;
  }
}

TEST_F(CommentViews, ReplyingToAReplyPrefillsItsAuthorAndSendsUnderTheSameParent) {
  loadWithReplies(1);  // Cy's reply 10
  viewer->id = "ben";
  auto* view = item(commentFixture(1, "ann"));
  find(view, "reply.reply")->click();
  QWidget* sheet = host->topModal();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->findChild<QLabel*>("comment.replyComposer.title")->text(), QStringLiteral("↩ ") + qtr("tREPLY_TO", {{"0", "cy"}}));
  auto* text = find<QPlainTextEdit>(sheet, "comment.replyComposer.text");
  EXPECT_EQ(text->toPlainText(), "@cy ");
  text->setPlainText("  @cy thanks!  ");
  find(sheet, "comment.replyComposer.send")->click();
  settle(time);
  EXPECT_EQ(host->topModal(), nullptr);
  EXPECT_NE(std::find(store->calls.begin(), store->calls.end(), "add:@cy thanks!"), store->calls.end());
  EXPECT_EQ(std::get<CommentsLoaded>(bloc->state()).repliesFor(1).back().content, "@cy thanks!");

  // a blank reply sends nothing and keeps the sheet; a guest is asked to register
  find(view, "comment.replies.reply")->click();
  sheet = host->topModal();
  find(sheet, "comment.replyComposer.send")->click();
  EXPECT_EQ(host->topModal(), sheet);
  EXPECT_TRUE(find<QPlainTextEdit>(sheet, "comment.replyComposer.text")->toPlainText().isEmpty());
  closeTop();
  ComposerDeps guest;
  guest.comments = bloc;
  guest.isGuest = [] { return true; };
  sheet = showReplyComposer(content, guest, 1, "Ann", 1);
  find<QPlainTextEdit>(sheet, "comment.replyComposer.text")->setPlainText("hello");
  const auto before = store->calls.size();
  find(sheet, "comment.replyComposer.send")->click();
  settle(time);
  EXPECT_EQ(store->calls.size(), before);
  EXPECT_EQ(host->snackbarText(), qtr("tGUEST_REGISTER_TO_COMMENT"));
  EXPECT_EQ(showReplyComposer(content, guest, std::nullopt, "Ann", 1), nullptr) << "no plant id: nothing opens";
}

TEST_F(CommentViews, LikeButtonsChangeOnceAndNeverForTheAuthor) {
  viewer->id = "ben";
  LikeButton mine(likes, 5, std::string("ben"), content);
  LikeButton theirs(likes, 6, std::string("ann"), content);
  EXPECT_FALSE(mine.button()->isEnabled());
  EXPECT_EQ(theirs.button()->text(), "♡");
  EXPECT_EQ(theirs.button()->accessibleName(), qtr("tLIKE"));
  theirs.button()->click();
  theirs.button()->click();  // a second fast tap changes nothing
  settle(time);
  EXPECT_EQ(likeStore->writes.size(), 1u);
  EXPECT_EQ(theirs.button()->text(), "♥ 1");
  EXPECT_EQ(theirs.button()->accessibleName(), qtr("tUNLIKE"));
  likeStore->answerWrite();
  settle(time);
  // the author's own button shows the count, disabled
  CommentLikeStats two;
  two.commentId = 5;
  two.likeCount = 2;
  likeStore->stored[5] = two;
  spawn(likes->ensureLoaded({5}));
  settle(time);
  EXPECT_EQ(mine.button()->text(), "♡ 2");
  EXPECT_FALSE(mine.button()->isEnabled());
  viewer->id = "";
  LikeButton signedOut(likes, 6, std::string("ann"), content);
  EXPECT_FALSE(signedOut.button()->isEnabled());
}

class GardenLikesStoreFake final : public GardenLikeRepository {
 public:
  std::vector<Completion<std::exception_ptr>> writes;
  std::set<std::int64_t> own;
  void loadFor(std::vector<std::int64_t>, Completion<Result<GardenLikeLoad, std::exception_ptr>> done) override {
    done(GardenLikeLoad{{}, own});
  }
  void like(std::int64_t, Completion<std::exception_ptr> done) override { writes.push_back(std::move(done)); }
  void unlike(std::int64_t, Completion<std::exception_ptr> done) override { writes.push_back(std::move(done)); }
};

TEST_F(CommentViews, AStoredGardenLikePlaysOneBurstAndOwnGardensStayDisabled) {
  auto repo = std::make_shared<GardenLikesStoreFake>();
  repo->own = {8};
  auto gardenLikes = std::make_shared<GardenLikesCubit>(repo, viewer, GardenLikeHooks{}, &time);
  auto* button = new GardenLikeButton(3, 12, false, 26, 14, gardenLikes, content);
  auto* own = new GardenLikeButton(8, 4, true, 22, 12, gardenLikes, content);
  time.advance(GardenLikesCubit::kFlushDelay);
  settle(time);
  EXPECT_EQ(button->button()->text(), "12 ♡");
  EXPECT_FALSE(own->button()->isEnabled());
  EXPECT_EQ(own->button()->property("heartColor").value<QColor>(), ui::withOpacity(Qt::white, 0.54));
  auto bursts = [this] { return static_cast<int>(host->findChildren<QLabel*>("likes.heartBurst").size()); };
  button->button()->click();
  button->button()->click();
  settle(time);
  ASSERT_EQ(repo->writes.size(), 1u);
  EXPECT_EQ(button->button()->text(), "13 ♥");
  repo->writes[0](nullptr);
  settle(time);
  EXPECT_EQ(bursts(), 1);
  button->button()->click();  // unliking plays none
  settle(time);
  repo->writes[1](nullptr);
  settle(time);
  EXPECT_EQ(bursts(), 1);
  time.advance(std::chrono::milliseconds(950));
  settle(time);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(bursts(), 0);
  gardenLikes->close();
}

TEST_F(CommentViews, DrawsACommentWithAnAiAnswerAnImageAndReplies) {
  ASSERT_TRUE(translations().loadFromAssets("en").has_value());
  store->top = {commentFixture(1, "ann")};
  store->top[0].content = "Prune apple trees in late winter, before the buds swell. Cut crossing branches first.";
  store->top[0].aiQuestion = "  When should I prune my apple tree?  ";
  store->top[0].imagePath = "comment-images/1_ann.jpg";
  store->replies = {commentFixture(10, "ben", 1), commentFixture(11, "cy", 1), commentFixture(12, "ben", 1),
                    commentFixture(13, "dee", 1)};
  store->replies[0].content = "Thanks, that helped!";
  bloc->add(LoadComments{1, true});
  settle(time);
  viewer->id = "ben";
  auto* view = item(store->top[0]);
  view->resize(560, view->sizeHint().height());
  settle(time);
  EXPECT_NE(view->findChild<QLabel*>("comment.aiMarker"), nullptr);
  EXPECT_NE(find(view, "comment.image"), nullptr);
  EXPECT_NE(find(view, "comment.like.1"), nullptr);
  const QImage picture = view->grab().toImage();
  EXPECT_GT(picture.height(), 300);
  const QByteArray root = qgetenv("GROVANTHEL_TEST_OUTPUT");
  if (!root.isEmpty()) {
    QDir().mkpath(QString::fromUtf8(root) + "/comments");
    EXPECT_TRUE(picture.save(QString::fromUtf8(root) + "/comments/comment_item.png"));
  }
  // whitespace as the question: no marker; empty content: no text, but image, likes and replies
  Comment bare = store->top[0];
  bare.aiQuestion = "   ";
  bare.content = "";
  auto* plain = item(bare);
  EXPECT_EQ(plain->findChild<QLabel*>("comment.aiMarker"), nullptr);
  EXPECT_EQ(plain->findChild<QWidget*>("comment.text"), nullptr);
  EXPECT_NE(find(plain, "comment.image"), nullptr);
  EXPECT_NE(plain->findChild<QWidget*>("comment.replies.1"), nullptr);
  Comment unsaved = bare;
  unsaved.commentId.reset();
  auto* draft = item(unsaved);
  EXPECT_EQ(draft->findChild<QWidget*>("comment.replies.1"), nullptr);
  EXPECT_EQ(find(draft, "comment.like.1"), nullptr);
}

}  // namespace
}  // namespace grv

namespace grv {
namespace {

TEST_F(CommentViews, TheEditDialogNeedsTextOrAPhotoAndSendsTheRemoval) {
  store->top = {commentFixture(1, "me"), commentFixture(2, "me")};
  store->top[0].imagePath = "comment-images/a.jpg";
  bloc->add(LoadComments{1, true});
  settle(time);
  ComposerDeps deps;
  deps.comments = bloc;
  deps.viewerId = []() -> std::optional<std::string> { return std::string("me"); };

  // text cleared and the stored photo marked for removal: still valid, the removal is sent
  auto* withPhoto = AddCommentDialog::open(content, "1", store->top[0], deps);
  ASSERT_NE(withPhoto, nullptr);
  EXPECT_TRUE(find(withPhoto, "comment.editDialog.photo")->text().endsWith("Replace Photo"));
  find<QPlainTextEdit>(withPhoto, "comment.editDialog.text")->clear();
  find(withPhoto, "comment.editDialog.storedImage.remove")->click();
  EXPECT_FALSE(withPhoto->findChild<QWidget*>("comment.editDialog.storedImage")->isVisibleTo(withPhoto));
  find(withPhoto, "comment.editDialog.save")->click();
  settle(time);
  EXPECT_NE(std::find(store->calls.begin(), store->calls.end(), "deleteImage:comment-images/a.jpg"), store->calls.end());
  EXPECT_FALSE(std::get<CommentsLoaded>(bloc->state()).comments[0].imagePath.has_value());

  // neither text nor photo: the message under the field, nothing sent
  auto* bare = AddCommentDialog::open(content, "1", store->top[1], deps);
  find<QPlainTextEdit>(bare, "comment.editDialog.text")->clear();
  const auto before = store->calls.size();
  EXPECT_FALSE(bare->save());
  EXPECT_EQ(bare->validationMessage(), "Please enter a comment or add an image");
  EXPECT_EQ(store->calls.size(), before);
  closeTop();

  ComposerDeps signedOut = deps;
  signedOut.viewerId = [] { return std::optional<std::string>(); };
  auto* locked = AddCommentDialog::open(content, "1", store->top[1], signedOut);
  EXPECT_FALSE(find(locked, "comment.editDialog.save")->isEnabled());
  closeTop();
}

TEST_F(CommentViews, DeletingFromTheMenuAsksFirst) {
  loadWithReplies(0);
  viewer->id = "ann";
  auto* view = item(commentFixture(1, "ann"));
  for (const char* answer : {"dialog.confirmDelete.cancel", "dialog.confirmDelete.delete"}) {
    find(view, "comment.menu.open")->click();
    find(host->topModal(), "comment.menu.delete")->click();
    settle(time);
    find(host->topModal(), answer)->click();
    settle(time);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host->topModal(), nullptr) << answer;
  }
  EXPECT_EQ(std::count(store->calls.begin(), store->calls.end(), "delete:1"), 1);
}

}  // namespace
}  // namespace grv

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "app/1_presentation/core/comments/focus_highlight.h"

namespace grv {
namespace {

TEST_F(CommentViews, AFocusedEntryScrollsIntoViewFlashesAndFades) {
  QScrollArea area;
  area.resize(400, 400);
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 20; ++i) {
    auto* row = new QLabel(QString::number(i));
    row->setFixedHeight(100);
    column->addWidget(row);
  }
  auto* focused = new QLabel("focused");
  focused->setFixedHeight(100);
  auto* highlight = new FocusHighlight(focused);
  column->insertWidget(12, highlight);
  area.setWidget(list);
  area.show();
  QCoreApplication::processEvents();
  const int y = highlight->mapTo(list, QPoint(0, 0)).y();
  time.advance(std::chrono::milliseconds(1));  // the first frame
  time.advance(std::chrono::milliseconds(460));
  EXPECT_EQ(area.verticalScrollBar()->value(), y - static_cast<int>(area.viewport()->height() * 0.15));
  EXPECT_TRUE(highlight->highlighted());
  time.advance(std::chrono::milliseconds(1800));
  EXPECT_FALSE(highlight->highlighted());
  time.advance(std::chrono::milliseconds(620));
  EXPECT_EQ(highlight->flash(), 0);
  delete highlight;  // nothing runs for a highlight that is gone
  time.advance(std::chrono::seconds(5));
}

TEST_F(CommentViews, TheGoToPostBarOpensThePostOnceAndIsDisabledWithoutAnAction) {
  int opened = 0;
  GoToPostButton bar([&opened] { ++opened; }, content);
  bar.resize(300, 26);
  bar.show();
  const QPointF at(150, 13);
  QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&bar, &press);
  EXPECT_TRUE(bar.pressed());
  QMouseEvent release(QEvent::MouseButtonRelease, at, bar.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&bar, &release);
  EXPECT_FALSE(bar.pressed());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(bar.accessibleName(), qtr("tGO_TO_POST"));
  GoToPostButton none({}, content);
  EXPECT_FALSE(none.isEnabled());
}

}  // namespace
}  // namespace grv
