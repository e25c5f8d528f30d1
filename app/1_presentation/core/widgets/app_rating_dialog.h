#pragma once
// The app rating dialog: one to five stars and an optional comment, every answer stored as a
// rating. Four or five stars then open the app's store page (the thanks message when none is
// configured); fewer show "tRATING_THANKS_FEEDBACK". Submitting needs a star and runs once at a
// time; a rating that could not be stored is reported and the dialog stays open with its stars
// and comment.
#include <QString>
#include <memory>
#include <string>

#include "platform/async/task.h"

class QWidget;

namespace grv {

class AppFeedbackRepository;
class Scheduler;

struct AppRatingDialogOptions {
  std::shared_ptr<AppFeedbackRepository> ratings;  // none: the locator's
  std::string storePageUrl;                        // empty: the configured one
  Scheduler* scheduler = nullptr;                  // none: the app's (the progress ring)
};

// Shows the dialog on the host of `context`; completes when it has closed.
Task<void> showAppRatingDialog(QWidget* context, AppRatingDialogOptions options = {});

}  // namespace grv
