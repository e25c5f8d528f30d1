// The app's message and rating stores as the start-up registers them, over the embedded backend
// with the app's own tables: a message goes out from the signed-in user, a rating is kept.
#include <gtest/gtest.h>

#include "app/2_application/core/await_completion.h"
#include "app/3_domain/repositories/app_feedback_repository.h"
#include "app/3_domain/repositories/message_repository.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/injection.h"
#include "app/utils/conversation_id_helper.h"
#include "platform/backend/embedded_backend.h"
#include "shell_services_support.h"

using namespace grv;
using shelltest::drive;

TEST(MessageFeedbackRegistration, TheRegisteredStoresSendAMessageAndKeepARating) {
  shelltest::RegisteredApp app([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); });
  const std::string me = drive(app.time, app.backend->auth().signUp("writer@example.org", "secret-1")).user->id;

  auto messages = app.locator.get<MessageRepository>();
  ASSERT_TRUE(messages);
  OutgoingMessage message;
  message.conversationId = ConversationIdHelper::generate(me, "support-id");
  message.content = "ERROR REPORT";
  message.receiverId = "support-id";
  std::function<void(Completion<std::exception_ptr>)> send = [&](Completion<std::exception_ptr> done) {
    messages->sendMessage(message, std::move(done));
  };
  EXPECT_FALSE(drive(app.time, awaitErrorCompletion(send)));

  auto ratings = app.locator.get<AppFeedbackRepository>();
  ASSERT_TRUE(ratings);
  AppRating rating;
  rating.stars = 4;
  std::function<void(Completion<std::exception_ptr>)> rate = [&](Completion<std::exception_ptr> done) {
    ratings->storeRating(rating, std::move(done));
  };
  EXPECT_FALSE(drive(app.time, awaitErrorCompletion(rate)));

  const Json sent = drive(app.time, app.backend->from("messages").select("*").execute());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["sender_id"], me);
  const Json kept = drive(app.time, app.backend->from("app_feedback").select("*").execute());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["stars"], 4);
}
