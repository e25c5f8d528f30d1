#pragma once
// AppFeedbackRepositoryImpl: ratings as rows of the backend table "app_feedback".
#include <memory>

#include "app/3_domain/repositories/app_feedback_repository.h"

namespace grv {

class BackendClient;

class AppFeedbackRepositoryImpl final : public AppFeedbackRepository {
 public:
  explicit AppFeedbackRepositoryImpl(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  void storeRating(AppRating rating, Completion<std::exception_ptr> done) override;

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv
