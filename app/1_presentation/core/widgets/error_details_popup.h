#pragma once
// ErrorDetailsPopup: a failure's technical text in a dialog, selectable, with "tSEND_TO_ADMIN"
// that sends it to the support team as a direct message from the signed-in user. Sending is
// offered only to a signed-in user and only when the support team's account is configured; the
// button is disabled while a report is on its way. A sent report closes the dialog (when it is
// still open, with "tERROR_REPORT_SENT") and runs `onSent` once, also when the dialog was closed
// meanwhile; a failed one is logged, shown as "tERROR_REPORT_FAILED" and leaves the dialog open.
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/async/task.h"

class QWidget;

namespace grv {

class MessageRepository;

struct ErrorDetailsPopupOptions {
  std::shared_ptr<MessageRepository> messages;  // none: the locator's
  std::string supportUserId;                    // empty: the configured one
};

// Opens the dialog on the host of `context`; completes when it has closed.
Task<void> showErrorDetailsPopup(QWidget* context, QString details, std::function<void()> onSent,
                                 ErrorDetailsPopupOptions options = {});

// The report's text: "ERROR REPORT", the sender, the local time and the details.
std::string errorReportContent(const std::string& senderId, const std::string& details);

}  // namespace grv
