#pragma once
// MessageRepository: the direct messages between users, as far as they are built: sending one.
#include <exception>
#include <optional>
#include <string>

#include "app/3_domain/core/completion.h"
#include "platform/json/json.h"

namespace grv {

struct OutgoingMessage {
  std::string conversationId;  // ConversationIdHelper's id of the two users
  std::string content;         // sent unchanged
  std::string receiverId;
  std::optional<std::string> attachments;  // one attachment's address or storage path
  std::optional<Json> linkedEntities;      // an object naming the app objects the message is about
};

class MessageRepository {
 public:
  virtual ~MessageRepository() = default;
  // Stores the message from the signed-in user, with the current time. Without a signed-in user
  // nothing is sent and `done` gets no error; a backend failure reaches `done` unchanged.
  virtual void sendMessage(OutgoingMessage message, Completion<std::exception_ptr> done) = 0;
};

}  // namespace grv
