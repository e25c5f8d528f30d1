#pragma once
// MessageRepositoryImpl: direct messages in the backend table "messages"; the sender is always
// the backend client's signed-in user.
#include <memory>

#include "app/3_domain/repositories/message_repository.h"

namespace grv {

class BackendClient;

class MessageRepositoryImpl final : public MessageRepository {
 public:
  explicit MessageRepositoryImpl(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  void sendMessage(OutgoingMessage message, Completion<std::exception_ptr> done) override;

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv
