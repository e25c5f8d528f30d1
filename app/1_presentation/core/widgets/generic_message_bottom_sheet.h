#pragma once
// GenericMessageBottomSheet: writing a first direct message to another user from anywhere (a
// profile, a public garden, the staff's user list). A guest is asked to register first; nobody
// writes to themselves. "tSEND" sends the trimmed text (an empty one sends nothing) into the
// conversation of the two users, closes the sheet and opens the conversation; a failed send
// keeps the sheet open with its text and says so.
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/json/json.h"

class QWidget;

namespace grv {

class MessageRepository;
class Router;

class GenericMessageBottomSheet {
 public:
  struct Target {
    std::string userId;
    std::string nickname;
    std::optional<std::string> avatarUrl;
  };
  struct Options {
    Json linkedEntities = Json::object();  // stored with the message ("type": "admin_contact", ...)
    QString prefilledText;
    // The collaborators; unset: the process's (the locator's repository, the user state, else
    // the backend session, and the app's router).
    std::shared_ptr<MessageRepository> messages;
    std::optional<std::string> ownUserId;
    Router* router = nullptr;
  };

  // Completes when the sheet has closed (at once when none opens).
  static Task<void> show(QWidget* context, Target target, Options options);
};

}  // namespace grv
