// The app's wiring of plant comments: each view tree makes its own CommentBloc, which loads the
// community's recent comments at once, and reads the process's one CommentLikesCubit; the
// comment controls take both from the tree that shows them.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "app/1_presentation/core/comments/comment_item.h"
#include "app/2_application/comments/comment_bloc.h"
#include "app/2_application/comments/comment_likes_cubit.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/2_application/core/app_scope.h"
#include "app/core/user_preferences.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "shell_services_support.h"

using namespace grv;
using shelltest::drive;

TEST(CommentRegistration, EachViewTreeLoadsRecentCommentsAndSharesTheLikesHolder) {
  // signed up before the app is wired, so that no sign-in starts the catalogue's sync
  shelltest::RegisteredApp app([](EmbeddedBackend& b) {
    declareEmbeddedBackendTables(b);
    (void)grv::testing::run(b.auth().signUp("commenter@example.org", "secret-1"));
  });
  UserPreferences::instance().init(app.prefs);
  // no plant row: a catalogue change would start the catalogue's sync
  drive(app.time, app.backend->from("comments")
                      .insert({{"content", "Lovely apples"}, {"object_type", "plant"}, {"object_id", "1"}})
                      .execute());

  AppScope scope(app.locator, app.time);
  ASSERT_NE(scope.commentBloc(), nullptr);
  ASSERT_NE(scope.commentLikesCubit(), nullptr);
  auto recent = [&scope]() -> std::size_t {
    const auto* loaded = std::get_if<CommentsLoaded>(&scope.commentBloc()->state());
    return loaded ? loaded->recentComments.size() : 0;
  };
  QElapsedTimer waited;
  waited.start();
  while (recent() == 0 && waited.elapsed() < 5000) {
    shelltest::settle(app.time);
    QThread::msleep(1);
  }
  EXPECT_EQ(recent(), 1u);
  EXPECT_EQ(scope.commentLikesCubit(), app.locator.get<CommentLikesCubit>());
  EXPECT_NE(scope.commentBloc(), app.locator.get<CommentBloc>()) << "a new comment holder per request";

  const CommentViewDeps deps = CommentViewDeps::fromScope();
  EXPECT_EQ(deps.comments, scope.commentBloc());
  EXPECT_EQ(deps.likes, scope.commentLikesCubit());
  EXPECT_TRUE(deps.viewer().has_value());
  EXPECT_FALSE(deps.viewerIsStaff());
  scope.close();
  EXPECT_TRUE(scope.commentBloc()->isClosed());
  // the scope's other holders started the catalogue's first comparison on the database thread:
  // let it end while the backend still lives
  for (int turn = 0; turn < 200; ++turn) {
    shelltest::settle(app.time);
    QThread::msleep(2);
  }
  UserPreferences::instance().resetForTesting();
}
