#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/datasources/comment_supabase_data_source.h"
#include "app/4_infrastructure/models/comment_model.h"
#include "app/4_infrastructure/repositories/comment_repository_impl.h"
#include "app/4_infrastructure/services/badge_counters.h"
#include "app/4_infrastructure/repositories/outbox_support.h"
#include "app/core/user_preferences.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/json/json.h"
#include "platform/prefs/preferences.h"

using namespace grv;
using grv::testing::run;

namespace {

// Every table of the app, plant 1 and 2, Ann and Ben (members) and Stella (staff); Ann is
// signed in.
struct CommentBackend {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> b{EmbeddedBackend::inMemory(time).release()};
  QTemporaryDir dir;
  std::shared_ptr<Preferences> prefs = std::make_shared<Preferences>((dir.path() + "/prefs.json").toStdString());
  std::string ann, ben, stella;
  bool staff = false;

  CommentBackend() {
    declareEmbeddedBackendTables(*b);
    UserPreferences::instance().init(prefs);
    stella = user("stella@example.org", "Stella", "admin");
    ben = user("ben@example.org", "Ben");
    ann = user("ann@example.org", "Ann");
    for (int id : {1, 2}) system("plants", QuerySpec::Action::insert, {{"id", id}, {"name_latin", "Plant " + std::to_string(id)}, {"name_common", "Plant"}});
  }
  ~CommentBackend() {
    UserPreferences::instance().resetForTesting();
    (void)prefs->flush();
  }
  std::string user(const std::string& email, const std::string& nick, const std::string& role = "member") {
    const std::string id = run(b->auth().signUp(email, "secret-1")).user->id;
    system("users", QuerySpec::Action::update, {{"nickname", nick}, {"role", role}}, {Filter::where("id", FilterOp::eq, id)});
    return id;
  }
  void as(const std::string& email) { run(b->auth().signInWithPassword(email, "secret-1")); }
  Json system(const std::string& table, QuerySpec::Action action, Json values = nullptr, std::vector<Filter> filters = {}) {
    QuerySpec q;
    q.table = table;
    q.action = action;
    q.values = std::move(values);
    q.filters = std::move(filters);
    q.returning = true;
    CallContext ctx;
    ctx.service = true;
    return b->query(ctx, q).data;
  }
  // A comment row written by the system; its id.
  std::int64_t comment(const std::string& author, std::int64_t plant, int minute, Json extra = Json::object()) {
    Json row = {{"content", "c" + std::to_string(minute)}, {"user_id", author},  {"object_type", "plant"},
                {"object_id", std::to_string(plant)},      {"plant_id", plant},  {"created_at", "2026-05-01T10:" +
                (minute < 10 ? "0" + std::to_string(minute) : std::to_string(minute)) + ":00Z"}};
    for (auto& [k, v] : extra.items()) row[k] = v;
    return system("comments", QuerySpec::Action::insert, std::move(row))[0]["comment_id"].get<std::int64_t>();
  }
  std::shared_ptr<CommentSupabaseDataSource> source() {
    return std::make_shared<CommentSupabaseDataSource>(b, nullptr, [this] { return staff; });
  }
  template <class T>
  T finish(Task<T> task) {
    return outboxtest::finish(std::move(task), &time);
  }
  void finish(Task<void> task) { outboxtest::finish(std::move(task), &time); }
  template <class T, class Call>
  T answer(Call call) {
    std::optional<T> out;
    call([&out](T v) { out.emplace(std::move(v)); });
    QElapsedTimer clock;
    clock.start();
    while (!out && clock.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      time.flush();
    }
    if (!out) throw std::runtime_error("no answer");
    return std::move(*out);
  }
};

std::string commentTestMessage(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  }
}

}  // namespace

TEST(CommentModel, ReadsTheAuthorNameAndWritesElevenKeys) {
  const Json base = {{"comment_id", 4}, {"content", "Hi"}, {"created_at", "2026-05-01T10:00:00+02:00"},
                     {"object_type", "plant"}, {"object_id", 7}};
  struct Case {
    const char* name;
    Json extra;
    std::string author;
  } cases[] = {
      {"display name wins", {{"user_display_name", "Dee"}, {"users", {{"nickname", "Nick"}}}}, "Dee"},
      {"joined nickname", {{"users", {{"nickname", "Nick"}}}}, "Nick"},
      {"neither", Json::object(), "Unknown"},
  };
  for (const auto& c : cases) {
    Json row = base;
    for (auto& [k, v] : c.extra.items()) row[k] = v;
    auto model = CommentModel::fromJson(row);
    ASSERT_TRUE(model.has_value()) << c.name;
    EXPECT_EQ(model->nickname, c.author) << c.name;
  }
  // reviews store the object id as its text
  Json textId = base;
  textId["object_id"] = "7";
  EXPECT_EQ(CommentModel::fromJson(textId)->objectId, 7);
  for (const char* missing : {"content", "created_at", "object_type", "object_id"}) {
    Json row = base;
    row.erase(missing);
    EXPECT_FALSE(CommentModel::fromJson(row).has_value()) << missing;
  }
  Json notADate = base;
  notADate["created_at"] = "yesterday";
  EXPECT_FALSE(CommentModel::fromJson(notADate).has_value());

  const Json written = CommentModel::fromJson(base)->toJson();
  EXPECT_EQ(written.size(), 11u);
  EXPECT_FALSE(written.contains("comment_id"));
  EXPECT_FALSE(written.contains("lang"));
  EXPECT_TRUE(written["updated_at"].is_null());
  EXPECT_EQ(written["created_at"], "2026-05-01T08:00:00.000Z");
}

TEST(CommentData, PagesNewestFirstWithoutReviewsRepliesOrBlockedAuthors) {
  CommentBackend s;
  for (int i = 0; i < 25; ++i) s.comment(i % 2 ? s.ben : s.stella, 1, i);
  const std::int64_t rating =
      s.system("plant_ratings", QuerySpec::Action::insert, {{"user_id", s.ben}, {"plant_id", 1}})[0]["rating_id"].get<std::int64_t>();
  const std::int64_t review = s.comment(s.ben, 1, 40, {{"rating_id", rating}});
  s.comment(s.stella, 1, 41, {{"parent_comment_id", review}});
  s.comment(s.ann, 1, 30);
  auto source = s.source();

  const auto page1 = s.finish(source->getCommentsByPlantId(1, 0));
  ASSERT_EQ(page1.size(), 10u);
  EXPECT_EQ(page1.front().content, "c30");
  EXPECT_EQ(page1[1].content, "c24");
  EXPECT_EQ(page1[1].nickname, "Stella");
  EXPECT_EQ(s.finish(source->getCommentsByPlantId(1, 10)).front().content, "c15");
  EXPECT_EQ(s.finish(source->getCommentsByPlantId(1, 20)).size(), 6u);

  const auto replies = s.finish(source->getRepliesByPlantId(1));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].parentCommentId, review);

  // blocking: one author, then two
  struct Case {
    std::vector<std::string> blocked;
    std::size_t left;
  } cases[] = {{{}, 26}, {{s.ben}, 14}, {{s.ben, s.stella}, 1}};
  for (const auto& c : cases) {
    s.system("user_blocks", QuerySpec::Action::remove, nullptr, {Filter::where("blocker_id", FilterOp::eq, s.ann)});
    for (const auto& id : c.blocked)
      s.system("user_blocks", QuerySpec::Action::insert, {{"blocker_id", s.ann}, {"blocked_id", id}});
    std::size_t total = 0;
    for (int offset = 0; offset < 40; offset += 10) total += s.finish(source->getCommentsByPlantId(1, offset)).size();
    EXPECT_EQ(total, c.left) << c.blocked.size() << " blocked";
  }
}

TEST(CommentData, WritesAsTheSignedInUserAndOnlyAuthorsOrStaffChangeAComment) {
  CommentBackend s;
  auto repo = std::make_shared<CommentRepositorySupabaseImpl>(s.source());
  Comment draft;
  draft.content = "Mine";
  draft.userId = s.ben;  // ignored: the signed-in user writes
  draft.objectType = "plant";
  draft.objectId = 1;
  draft.plantId = 1;
  draft.createdAt = DateTime::utc(2026, 5, 1, 9);
  auto stored = s.answer<CommentResult<Comment>>([&](auto done) { repo->addComment(draft, done); });
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->userId, s.ann);
  EXPECT_EQ(stored->nickname, "Ann");

  Comment noId = *stored;
  noId.commentId.reset();
  auto refused = s.answer<CommentResult<Comment>>([&](auto done) { repo->updateComment(noId, done); });
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(commentTestMessage(refused.error()).find("Comment ID is null"), std::string::npos);

  // Ben may neither change nor delete Ann's comment, also when he leaves out the author filter
  s.as("ben@example.org");
  Comment changed = *stored;
  changed.content = "Ben was here";
  auto byBen = s.answer<CommentResult<Comment>>([&](auto done) { repo->updateComment(changed, done); });
  ASSERT_FALSE(byBen.has_value());
  EXPECT_TRUE(commentTestMessage(byBen.error()).starts_with("Failed to update comment: "));
  EXPECT_THROW(run(s.b->from("comments").update({{"content", "forced"}}).eq("comment_id", *stored->commentId).select().single()),
               BackendException);
  EXPECT_TRUE(s.answer<CommentResult<bool>>([&](auto done) { repo->deleteComment(*stored->commentId, done); }).has_value());
  EXPECT_EQ(s.system("comments", QuerySpec::Action::select)[0]["content"], "Mine");

  // staff change and delete it
  s.as("stella@example.org");
  s.staff = true;
  auto byStaff = s.answer<CommentResult<Comment>>([&](auto done) { repo->updateComment(changed, done); });
  ASSERT_TRUE(byStaff.has_value());
  EXPECT_EQ(byStaff->content, "Ben was here");
  EXPECT_EQ(byStaff->userId, s.ann);
  EXPECT_TRUE(s.answer<CommentResult<bool>>([&](auto done) { repo->deleteComment(*stored->commentId, done); }).has_value());
  EXPECT_TRUE(s.system("comments", QuerySpec::Action::select).empty());
}

TEST(CommentData, RecentCommentsAreCachedPerUserAndNeedASignIn) {
  CommentBackend s;
  for (int i = 0; i < 5; ++i) s.comment(s.ben, 1, i);
  auto repo = std::make_shared<CommentRepositorySupabaseImpl>(s.source());
  const auto recent = s.answer<CommentResult<std::vector<Comment>>>([&](auto done) { repo->getRecentComment(5, done); });
  ASSERT_TRUE(recent.has_value());
  ASSERT_EQ(recent->size(), 5u);
  EXPECT_EQ(recent->front().content, "c4");
  EXPECT_EQ(recent->front().nickname, "Ben");
  const auto cached = s.answer<std::vector<Comment>>([&](auto done) { repo->getCachedRecentComment(3, done); });
  ASSERT_EQ(cached.size(), 3u);
  EXPECT_EQ(cached[2].content, "c2");
  s.as("ben@example.org");  // another user's entry is never read
  EXPECT_TRUE(s.answer<std::vector<Comment>>([&](auto done) { repo->getCachedRecentComment(3, done); }).empty());
  run(s.b->auth().signOut());
  EXPECT_TRUE(s.answer<CommentResult<std::vector<Comment>>>([&](auto done) { repo->getRecentComment(5, done); })->empty());
  EXPECT_TRUE(s.answer<std::vector<Comment>>([&](auto done) { repo->getCachedRecentComment(3, done); }).empty());
}

TEST(CommentData, AnAiAnswerIsStoredAsTheCallersCommentWithItsQuestion) {
  CommentBackend s;
  auto repo = std::make_shared<CommentRepositorySupabaseImpl>(s.source());
  const auto stored = s.answer<CommentResult<Comment>>(
      [&](auto done) { repo->addAiAnswerComment("Prune in winter.", 2, "When to prune?", done); });
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->aiQuestion, "When to prune?");
  EXPECT_EQ(stored->plantId, 2);
  EXPECT_EQ(stored->userId, s.ann);
  s.b->registerRpc("insert_ai_answer_comment", [](EmbeddedBackend&, const CallContext&, const Json&) { return Json::array(); });
  const auto failed = s.answer<CommentResult<Comment>>([&](auto done) { repo->addAiAnswerComment("x", 2, "y", done); });
  ASSERT_FALSE(failed.has_value());
  EXPECT_TRUE(commentTestMessage(failed.error()).starts_with("Failed to add AI answer comment: "));
}

TEST(CommentLikes, CountsPerIdLikesOnceAndNeedsASignIn) {
  CommentBackend s;
  const std::int64_t five = s.comment(s.stella, 1, 1);
  const std::int64_t seven = s.comment(s.stella, 1, 2);
  auto likes = std::make_shared<CommentLikeRepositorySupabaseImpl>(s.b);
  s.finish(likes->likeComment(five));
  s.finish(likes->likeComment(five));  // a second like of the pair is no error, and no second row
  s.as("ben@example.org");
  s.finish(likes->likeComment(five));
  EXPECT_EQ(s.system("comment_likes", QuerySpec::Action::select).size(), 2u);
  EXPECT_THROW(run(s.b->from("comment_likes").insert({{"user_id", s.ben}, {"comment_id", five}}).execute()), BackendException);

  s.as("ann@example.org");
  auto stats = s.finish(likes->stats({five, seven, five}));
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats[five].likeCount, 2);
  EXPECT_TRUE(stats[five].likedByMe);
  EXPECT_EQ(stats[seven].likeCount, 0);
  EXPECT_FALSE(stats[seven].likedByMe);

  s.finish(likes->unlikeComment(seven));  // nothing stored: nothing to delete
  s.finish(likes->unlikeComment(five));
  EXPECT_EQ(s.finish(likes->stats({five}))[five].likeCount, 1);

  run(s.b->auth().signOut());
  EXPECT_FALSE(s.finish(likes->stats({five}))[five].likedByMe);
  EXPECT_THROW(s.finish(likes->likeComment(five)), std::logic_error);
  EXPECT_THROW(s.finish(likes->unlikeComment(five)), std::logic_error);
}

TEST(CommentLikes, NewCommentsCountAfterTheSeenMarkAndErrorsCountNone) {
  CommentBackend s;
  CommentService service(s.b);
  s.comment(s.ben, 1, 0);
  EXPECT_EQ(s.finish(service.countNewComments()), 0);  // no mark yet
  s.system("users", QuerySpec::Action::update, {{"comments_seen_at", "2026-05-01T10:05:00Z"}},
           {Filter::where("id", FilterOp::eq, s.ann)});
  s.comment(s.ben, 1, 5);  // at the mark
  s.comment(s.ann, 1, 6);  // the user's own counts too
  s.comment(s.ben, 2, 7);
  EXPECT_EQ(s.finish(service.countNewComments()), 2);
  s.b->failNext("comments", 1);
  EXPECT_EQ(s.finish(service.countNewComments()), 0);
  run(s.b->auth().signOut());
  EXPECT_EQ(s.finish(service.countNewComments()), 0);
}
