#pragma once
// Blocking another user: the confirmation dialog with its two choices (mark as spam, also
// report), the whole block flow of the community views and the message for a block that was
// not stored.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/4_infrastructure/datasources/user_block_supabase_data_source.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

class ReportBloc;

struct BlockUserDialogResult {
  bool confirmed = true;
  bool markAsSpam = false;
  bool alsoReport = false;
};

// "tBLOCK_USER_TITLE" / "tBLOCK_USER_CONFIRMATION" (the nickname as their one positional
// argument) with two check boxes that start cleared; "tCONFIRM" answers the choices,
// "tCANCEL" or a click outside nothing.
Task<std::optional<BlockUserDialogResult>> showBlockUserDialog(QWidget* context, QString nickname);

struct BlockUserRequest {
  std::optional<std::string> contentId;
  std::string contentType;
  QWidget* context = nullptr;
  std::string currentUserId;
  std::shared_ptr<ReportBloc> reportBloc;  /* empty: the view tree's */
  std::function<void(const QString&)> showMessage;
  QString targetNickname;
  std::string targetUserId;
};

// Refuses to block oneself ("tCANNOT_BLOCK_SELF"); asks with the dialog; blocks through the
// user-block data source of the view tree's locator. Blocked: "tUSER_BLOCKED_SUCCESS", and with
// "also report" and a content id a report with the reason "violates community guidelines",
// then "tUSER_REPORTED". Any other outcome: showBlockFailure on the context while it is shown.
Task<void> blockUser(BlockUserRequest request);

// Nothing for blocked; a plain bar "tUSER_ALREADY_BLOCKED"; the friendly error "tNO_USER_FOUND"
// with the restart hint for nobody signed in; "tUSER_BLOCK_FAILED" with the hint for the error.
// Nothing when `host` is gone.
void showBlockFailure(QWidget* host, const BlockUserResult& result);

}  // namespace grv
