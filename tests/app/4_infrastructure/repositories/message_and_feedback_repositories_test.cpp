// Direct messages and app ratings over the embedded backend: the conversation id both users
// compute alike, a message always from the signed-in user (the backend refuses any other
// sender), ratings stored with their trimmed comment.
#include <gtest/gtest.h>

#include "app/2_application/core/await_completion.h"
#include "app/4_infrastructure/backend/message_feedback_tables.h"
#include "app/4_infrastructure/repositories/app_feedback_repository_impl.h"
#include "app/4_infrastructure/repositories/message_repository_impl.h"
#include "app/utils/conversation_id_helper.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

using grv::testing::runTask;

TEST(ConversationIdHelper, BothUsersGetTheSameNameBasedIdInTheNilNamespace) {
  struct Case {
    std::string a, b, expected;
  };
  const std::vector<Case> cases = {
      {"alice", "bob", "784a8ffc-9fe1-51fc-8e07-9e3365d7cb29"},
      {"bob", "alice", "784a8ffc-9fe1-51fc-8e07-9e3365d7cb29"},
      {"00000000-0000-0000-0000-0000000000b2", "00000000-0000-0000-0000-0000000000a1",
       "f1eed1c8-34ef-54bb-b1ec-95ffe4433e81"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConversationIdHelper::generate(c.a, c.b), c.expected) << c.a << " " << c.b;
}

struct MessageFeedbackFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  void SetUp() override { declareMessageFeedbackTables(*backend); }

  std::string signIn(const std::string& email) {
    auto made = runTask(backend->auth().signUp(email, "garden-pass-1"), &time);
    return made.user->id;
  }
  Json rows(const char* table) {
    CallContext service;
    service.service = true;
    QuerySpec spec;
    spec.table = table;
    return backend->query(service, spec).data;
  }
  std::exception_ptr run(std::function<void(Completion<std::exception_ptr>)> call) {
    return runTask(awaitErrorCompletion(std::move(call)), &time).error;
  }
};

TEST_F(MessageFeedbackFixture, AMessageIsStoredFromTheSignedInUserWithItsTimeAndLinks) {
  const std::string me = signIn("sender@example.org");
  MessageRepositoryImpl repo(backend);
  OutgoingMessage message;
  message.conversationId = ConversationIdHelper::generate(me, "receiver-1");
  message.content = "  Your quince looks great!  ";
  message.receiverId = "receiver-1";
  message.linkedEntities = Json{{"type", "admin_contact"}};
  EXPECT_FALSE(run([&](Completion<std::exception_ptr> done) { repo.sendMessage(message, std::move(done)); }));

  const Json stored = rows("messages");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["sender_id"], me);
  EXPECT_EQ(stored[0]["receiver_id"], "receiver-1");
  EXPECT_EQ(stored[0]["conversation_id"], message.conversationId);
  EXPECT_EQ(stored[0]["content"], "  Your quince looks great!  ");  // unchanged
  EXPECT_EQ(stored[0]["linked_entities"], (Json{{"type", "admin_contact"}}));
  EXPECT_TRUE(stored[0]["created_at"].is_string());
  EXPECT_TRUE(stored[0]["attachments"].is_null());
}

TEST_F(MessageFeedbackFixture, NobodySignedInSendsNothingAndABackendRefusalReachesTheCaller) {
  MessageRepositoryImpl repo(backend);
  OutgoingMessage message;
  message.conversationId = "c";
  message.content = "hello";
  message.receiverId = "r";
  EXPECT_FALSE(run([&](Completion<std::exception_ptr> done) { repo.sendMessage(message, std::move(done)); }));
  EXPECT_TRUE(rows("messages").empty());

  signIn("someone@example.org");
  backend->failNext("messages", 1);
  EXPECT_TRUE(run([&](Completion<std::exception_ptr> done) { repo.sendMessage(message, std::move(done)); }));
  EXPECT_TRUE(rows("messages").empty());
}

TEST_F(MessageFeedbackFixture, TheBackendRefusesAMessageInAnotherSendersName) {
  const std::string victim = signIn("victim@example.org");
  runTask(backend->auth().signOut(), &time);
  signIn("forger@example.org");
  Json row = {{"conversation_id", "c"}, {"sender_id", victim}, {"receiver_id", "r"}, {"content", "hi"}};
  try {
    runTask(backend->from("messages").insert(row).execute(), &time);
    ADD_FAILURE() << "a message in another sender's name was stored";
  } catch (const BackendException& e) {
    EXPECT_EQ(e.code(), "42501");
  }
  EXPECT_TRUE(rows("messages").empty());
}

TEST_F(MessageFeedbackFixture, ARatingIsStoredWithItsTrimmedCommentOrNoneAndOnlyWithOneToFiveStars) {
  const std::string me = signIn("rater@example.org");
  AppFeedbackRepositoryImpl repo(backend);
  struct Case {
    int stars;
    std::optional<std::string> comment;
    Json storedComment;
  };
  const std::vector<Case> cases = {{5, "  Lovely app \n", "Lovely app"}, {2, "   ", nullptr}, {3, std::nullopt, nullptr}};
  for (const auto& c : cases) {
    AppRating rating;
    rating.stars = c.stars;
    rating.comment = c.comment;
    EXPECT_FALSE(run([&](Completion<std::exception_ptr> done) { repo.storeRating(rating, std::move(done)); }));
  }
  const Json stored = rows("app_feedback");
  ASSERT_EQ(stored.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(stored[i]["stars"], cases[i].stars);
    EXPECT_EQ(stored[i]["comment"], cases[i].storedComment);
    EXPECT_EQ(stored[i]["user_id"], me);
    EXPECT_EQ(stored[i]["platform"], "linux");
  }
  AppRating tooMany;
  tooMany.stars = 6;
  EXPECT_TRUE(run([&](Completion<std::exception_ptr> done) { repo.storeRating(tooMany, std::move(done)); }));
  EXPECT_EQ(rows("app_feedback").size(), cases.size());
}

}  // namespace
}  // namespace grv
