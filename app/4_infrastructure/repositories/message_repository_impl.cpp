#include "app/4_infrastructure/repositories/message_repository_impl.h"

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "platform/async/task.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

void MessageRepositoryImpl::sendMessage(OutgoingMessage message, Completion<std::exception_ptr> done) {
  const auto& session = client_->auth().currentSession();
  if (!session || session->user.id.empty()) {
    logger().debug("sendMessage: nobody is signed in, nothing sent");
    done(nullptr);
    return;
  }
  logger().debug("sendMessage: conversationId=" + message.conversationId + " receiverId=" + message.receiverId);
  Json row = {{"conversation_id", message.conversationId},
              {"sender_id", session->user.id},
              {"receiver_id", message.receiverId},
              {"content", message.content},
              {"created_at", db::DbTime::nowIso()},
              {"linked_entities", message.linkedEntities ? *message.linkedEntities : Json(nullptr)},
              {"attachments", message.attachments ? Json(*message.attachments) : Json(nullptr)}};
  spawnFn([client = client_, row = std::move(row), done = std::move(done)]() -> Task<void> {
    std::exception_ptr failure;
    try {
      (void)co_await client->from("messages").insert(row).execute();
    } catch (...) {
      failure = std::current_exception();
    }
    done(failure);
  });
}

}  // namespace grv
