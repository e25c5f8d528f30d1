#pragma once
// AppFeedbackRepository: the ratings users give the app, one stored row per rating.
#include <exception>
#include <optional>
#include <string>

#include "app/3_domain/core/completion.h"

namespace grv {

struct AppRating {
  int stars = 0;                       // 1 to 5
  std::optional<std::string> comment;  // trimmed; none when empty
};

class AppFeedbackRepository {
 public:
  virtual ~AppFeedbackRepository() = default;
  // Stores the rating with the signed-in user's id (none when nobody is signed in) and the
  // platform; `done` gets the failure, or null once the row is stored.
  virtual void storeRating(AppRating rating, Completion<std::exception_ptr> done) = 0;
};

}  // namespace grv
