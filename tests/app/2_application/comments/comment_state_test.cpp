// The comment holder (pages, replies, writes, recent comments) and the comment likes holder
// (optimistic toggles, one call per comment at a time).
#include <gtest/gtest.h>

#include "app/2_application/comments/comment_bloc.h"
#include "app/2_application/comments/comment_likes_cubit.h"
#include "tests/app/account_test_support.h"
#include "tests/app/comment_test_support.h"

namespace grv {
namespace {

using accounttest::finish;
using accounttest::settle;
using commenttest::commentFixture;
using commenttest::commentStoreError;

struct CommentBlocFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<commenttest::MemoryCommentStore> store = std::make_shared<commenttest::MemoryCommentStore>();
  std::vector<std::string> told;
  std::shared_ptr<CommentBloc> bloc;

  void SetUp() override {
    time.install();
    CommentBlocHooks hooks;
    hooks.recordActivity = [this](std::string activity, std::optional<std::string> ref) {
      told.push_back(activity + ":" + ref.value_or("-"));
    };
    hooks.translate = [](const std::string& key) { return "<" + key + ">"; };
    bloc = std::make_shared<CommentBloc>(store, nullptr, hooks);
  }
  void TearDown() override {
    bloc->close();
    installScheduler(nullptr);
  }
  void send(CommentEvent event) {
    bloc->add(std::move(event));
    settle(time);
  }
  const CommentsLoaded& loaded() const { return std::get<CommentsLoaded>(bloc->state()); }
};

TEST_F(CommentBlocFixture, PagesOfTenUntilAShortPageEndsTheList) {
  for (int id = 25; id >= 1; --id) store->top.push_back(commentFixture(id, "ann"));
  struct Step {
    bool refresh;
    std::size_t shown;
    bool reachedMax;
  } steps[] = {{true, 10, false}, {false, 20, false}, {false, 25, true}, {false, 25, true}};
  for (const auto& step : steps) {
    send(LoadComments{1, step.refresh});
    EXPECT_EQ(loaded().comments.size(), step.shown);
    EXPECT_EQ(loaded().hasReachedMax, step.reachedMax);
  }
  // exactly ten: the next (empty) page ends it
  store->top.resize(10);
  send(LoadComments{1, true});
  EXPECT_FALSE(loaded().hasReachedMax);
  send(LoadComments{1, false});
  EXPECT_TRUE(loaded().hasReachedMax);
  EXPECT_EQ(loaded().comments.size(), 10u);

  store->failing["page"] = commentStoreError("Failed to fetch comments: offline");
  send(LoadComments{1, true});
  EXPECT_EQ(std::get<CommentsError>(bloc->state()).message, "Failed to fetch comments: offline");
}

TEST_F(CommentBlocFixture, AddsUpdatesAndDeletesInPlace) {
  store->top = {commentFixture(2, "ann"), commentFixture(1, "ben")};
  store->top[1].imagePath = "comment-images/old.jpg";
  store->replies = {commentFixture(10, "ben", 2), commentFixture(11, "cy", 2), commentFixture(12, "cy", 1)};
  send(LoadComments{1, true});
  ASSERT_EQ(loaded().repliesFor(2).size(), 2u);

  AddComment reply;
  reply.content = "me too";
  reply.objectId = 1;
  reply.plantId = 1;
  reply.parentCommentId = 2;
  send(reply);
  ASSERT_EQ(loaded().repliesFor(2).size(), 3u);
  EXPECT_EQ(loaded().repliesFor(2).back().content, "me too");
  EXPECT_EQ(loaded().comments.size(), 2u);
  EXPECT_EQ(told.back(), "comment_posted:1000");

  AddComment top;
  top.content = "first!";
  top.objectId = 1;
  top.plantId = 1;
  top.photoBytes = "pic";
  send(top);
  EXPECT_EQ(loaded().comments.front().content, "first!");
  EXPECT_EQ(loaded().comments.front().imagePath, "comment-images/pic.jpg");

  // photo cases: text only keeps it, a new one replaces it and deletes the old, remove drops it
  struct Case {
    std::optional<std::string> bytes;
    bool remove;
    std::optional<std::string> path;
    bool oldDeleted;
  } cases[] = {{std::nullopt, false, "comment-images/old.jpg", false},
               {std::string("new"), false, "comment-images/new.jpg", true},
               {std::nullopt, true, std::nullopt, true}};
  for (const auto& c : cases) {
    store->calls.clear();
    UpdateComment update;
    update.commentId = 1;
    update.content = "edited";
    update.newPhotoBytes = c.bytes;
    update.removePhoto = c.remove;
    send(update);
    const Comment& edited = loaded().comments.back();
    EXPECT_EQ(edited.imagePath, c.path);
    EXPECT_EQ(edited.content, "edited");
    const bool deleted = std::count(store->calls.begin(), store->calls.end(), "deleteImage:comment-images/old.jpg") > 0 ||
                         std::count(store->calls.begin(), store->calls.end(), "deleteImage:comment-images/new.jpg") > 0;
    EXPECT_EQ(deleted, c.oldDeleted);
  }
  store->calls.clear();
  send(UpdateComment{999, "ghost", std::nullopt, false});  // not in memory: nothing at all
  EXPECT_TRUE(store->calls.empty());

  send(DeleteComment{2});  // its replies leave the view with it
  EXPECT_EQ(loaded().comments.size(), 2u);
  EXPECT_TRUE(loaded().repliesFor(2).empty());
  EXPECT_EQ(loaded().repliesFor(1).size(), 1u);

  store->failing["delete"] = commentStoreError("Failed to delete comment: denied");
  send(DeleteComment{1});
  EXPECT_EQ(loaded().comments.size(), 2u) << "a failed delete keeps the lists";
}

TEST_F(CommentBlocFixture, RecentCommentsShowTheCachedOnesFirstAndFailQuietly) {
  store->cachedRecent = {commentFixture(1, "ann")};
  store->recent = {commentFixture(2, "ben"), commentFixture(1, "ann")};
  std::vector<std::size_t> seen;
  auto sub = bloc->stream().listen([&seen](const CommentState& s) {
    if (auto* l = std::get_if<CommentsLoaded>(&s)) seen.push_back(l->recentComments.size());
  });
  send(LoadRecentComments{2});
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2}));
  store->failing["recent"] = commentStoreError("Failed to fetch recent comments: offline");
  send(LoadRecentComments{2});
  EXPECT_EQ(loaded().recentComments.size(), 2u);
}

struct CommentLikesFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<commenttest::WaitingLikeStore> store = std::make_shared<commenttest::WaitingLikeStore>();
  std::shared_ptr<commenttest::FixedViewer> viewer = std::make_shared<commenttest::FixedViewer>();
  std::shared_ptr<CommentLikesCubit> likes;

  void SetUp() override {
    time.install();
    likes = std::make_shared<CommentLikesCubit>(store, viewer);
  }
  void TearDown() override {
    likes->close();
    installScheduler(nullptr);
  }
};

TEST_F(CommentLikesFixture, ATapChangesAtOnceAndARefusalPutsTheRecordBack) {
  CommentLikeStats three;
  three.commentId = 7;
  three.likeCount = 3;
  store->stored[7] = three;
  finish(time, likes->ensureLoaded({7}));
  finish(time, likes->ensureLoaded({7}));  // known: no second request
  EXPECT_EQ(store->loads.size(), 1u);

  spawn(likes->toggle(std::string("ann"), 7));
  settle(time);
  EXPECT_EQ(likes->statsFor(7).likeCount, 4);
  EXPECT_TRUE(likes->statsFor(7).likedByMe);
  spawn(likes->toggle(std::string("ann"), 7));  // a second tap while the call runs
  settle(time);
  EXPECT_EQ(store->writes.size(), 1u);
  store->answerWrite(commentStoreError("permission denied"));
  settle(time);
  EXPECT_EQ(likes->statsFor(7).likeCount, 3);
  EXPECT_FALSE(likes->statsFor(7).likedByMe);

  // never loaded: 1 and liked; then taken back
  spawn(likes->toggle(std::nullopt, 9));
  settle(time);
  EXPECT_EQ(likes->statsFor(9).likeCount, 1);
  store->answerWrite();
  settle(time);
  spawn(likes->toggle(std::nullopt, 9));
  settle(time);
  EXPECT_EQ(store->writes.back(), (std::pair<std::string, std::int64_t>{"unlike", 9}));
  EXPECT_EQ(likes->statsFor(9).likeCount, 0);
  store->answerWrite();
  settle(time);
}

TEST_F(CommentLikesFixture, OwnCommentsAndSignedOutViewersChangeNothing) {
  struct Case {
    const char* name;
    std::string viewerId;
    std::optional<std::string> author;
  } cases[] = {{"own comment", "me", std::string("me")}, {"signed out", "", std::string("ann")}};
  for (const auto& c : cases) {
    viewer->id = c.viewerId;
    finish(time, likes->toggle(c.author, 5));
    EXPECT_TRUE(store->writes.empty()) << c.name;
    EXPECT_FALSE(likes->state().contains(5)) << c.name;
  }
  store->loadError = commentStoreError("offline");
  finish(time, likes->ensureLoaded({1, 2}));
  EXPECT_TRUE(likes->state().empty());
  store->loadError = nullptr;
  finish(time, likes->ensureLoaded({1, 2}));  // asked again after the failure
  EXPECT_EQ(store->loads.size(), 2u);
  EXPECT_EQ(likes->state().size(), 2u);
}

}  // namespace
}  // namespace grv
