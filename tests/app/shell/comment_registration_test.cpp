// The app's wiring of plant comments: each view tree makes its own CommentBloc, which loads the
// community's recent comments at once, and reads the process's one CommentLikesCubit; the
// comment controls take both from the tree that shows them.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "app/1_presentation/core/comments/comment_item.h"
#include "app/2_application/comments/comment_bloc.h"
#include "app/2_application/comments/comment_likes_cubit.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/2_application/core/app_scope.h"
#include "app/core/user_preferences.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "shell_services_support.h"

namespace grv {
namespace {

using shelltest::drive;

// Runs in a child process of its own: the scope's holders start work on the real loop and the
// database thread (the catalogue's first comparison) that must not meet other tests.
[[noreturn]] void commentWiringInChild() {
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
  std::string line;
  line += scope.commentBloc() && scope.commentLikesCubit() ? "holders; " : "no holders; ";
  auto recent = [&scope]() -> std::size_t {
    const auto* loaded = scope.commentBloc() ? std::get_if<CommentsLoaded>(&scope.commentBloc()->state()) : nullptr;
    return loaded ? loaded->recentComments.size() : 0;
  };
  QElapsedTimer waited;
  waited.start();
  while (recent() == 0 && waited.elapsed() < 5000) {
    shelltest::settle(app.time);
    QThread::msleep(1);
  }
  line += "recent: " + std::to_string(recent()) + "; ";
  line += scope.commentLikesCubit() == app.locator.get<CommentLikesCubit>() ? "likes shared; " : "likes apart; ";
  line += scope.commentBloc() != app.locator.get<CommentBloc>() ? "comments new each; " : "comments shared; ";

  const CommentViewDeps deps = CommentViewDeps::fromScope();
  line += deps.comments == scope.commentBloc() && deps.likes == scope.commentLikesCubit() ? "views read the scope; "
                                                                                          : "views read elsewhere; ";
  line += deps.viewer().has_value() && !deps.viewerIsStaff() ? "viewer signed in; " : "viewer wrong; ";
  scope.close();
  line += scope.commentBloc()->isClosed() ? "closed with the scope" : "left open";
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(CommentRegistrationDeathTest, EachViewTreeLoadsRecentCommentsAndSharesTheLikesHolder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(commentWiringInChild(), ::testing::ExitedWithCode(0),
              "holders; recent: 1; likes shared; comments new each; views read the scope; viewer signed in; "
              "closed with the scope");
}

}  // namespace
}  // namespace grv
