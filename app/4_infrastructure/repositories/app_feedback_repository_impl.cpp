#include "app/4_infrastructure/repositories/app_feedback_repository_impl.h"

#include "app/3_domain/core/text_util.h"
#include "platform/async/task.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

void AppFeedbackRepositoryImpl::storeRating(AppRating rating, Completion<std::exception_ptr> done) {
  const auto& session = client_->auth().currentSession();
  const bool signedIn = session && !session->user.id.empty();
  std::optional<std::string> comment;
  if (rating.comment) {
    std::string trimmed = text::trim(*rating.comment);
    if (!trimmed.empty()) comment = std::move(trimmed);
  }
  Json row = {{"user_id", signedIn ? Json(session->user.id) : Json(nullptr)},
              {"stars", rating.stars},
              {"comment", comment ? Json(*comment) : Json(nullptr)},
              {"platform", "linux"}};
  spawnFn([client = client_, row = std::move(row), stars = rating.stars, done = std::move(done)]() -> Task<void> {
    std::exception_ptr failure;
    try {
      (void)co_await client->from("app_feedback").insert(row).execute();
      logger().info("App feedback stored: " + std::to_string(stars) + " stars");
    } catch (...) {
      failure = std::current_exception();
    }
    done(failure);
  });
}

}  // namespace grv
