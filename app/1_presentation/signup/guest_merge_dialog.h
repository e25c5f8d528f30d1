#pragma once
// The dialog that offers a guest whose registration found the address taken to move the guest's
// data into that existing account: the account's password (the merge runs at once), or a mailed
// link that completes it. True when the merge succeeded.
#include <memory>
#include <string>

#include "platform/async/task.h"

class QWidget;

namespace grv {

class AuthRepository;

class GuestMergeDialog {
 public:
  static Task<bool> show(QWidget* context, std::shared_ptr<AuthRepository> repository, std::string email);
};

}  // namespace grv
