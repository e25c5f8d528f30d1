#pragma once
// BlockedUsersDialog: the users the signed-in user has blocked, by nickname ("Unknown" without
// one), each with "tUNBLOCK"; "tNO_BLOCKED_USERS" when there are none. Loading and unblocking
// failures are logged at error level and leave the dialog usable.
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/task.h"

class QLabel;
class QVBoxLayout;

namespace grv {

class BackendClient;
class UserBlockRepositoryImpl;

struct BlockedUserEntry {
  std::string id;
  QString nickname;
};

// The dialog's content; starts loading when made.
class BlockedUsersDialog : public QWidget {
 public:
  explicit BlockedUsersDialog(QWidget* parent = nullptr);
  ~BlockedUsersDialog() override;

  bool loading() const { return loading_; }
  const std::vector<BlockedUserEntry>& entries() const { return entries_; }
  // Loads the list again (also after every unblock).
  void reload();

 private:
  struct Alive;
  Task<void> load(std::shared_ptr<Alive> alive);
  Task<void> unblock(std::shared_ptr<Alive> alive, std::string userId);
  void render();

  std::shared_ptr<Alive> alive_;
  std::shared_ptr<UserBlockRepositoryImpl> userBlockRepo_;
  std::shared_ptr<BackendClient> client_;
  bool loading_ = true;
  std::vector<BlockedUserEntry> entries_;
  QVBoxLayout* list_ = nullptr;
};

// Opens the dialog on the context's overlay host; completes when it closes.
Task<void> showBlockedUsersDialog(QWidget* context);

}  // namespace grv
