#pragma once
// The share panel of the desktop, where a phone would open the system share dialog: it shows the
// subject, the text and the picture being shared; the text can be copied to the clipboard and
// the picture's file opened in the file manager. Completes when the panel closes.
#include <QString>
#include <optional>

#include "platform/async/task.h"

class QWidget;

namespace grv {

struct ShareContent {
  QString text;
  std::optional<QString> subject;
  std::optional<QString> filePath;  // a picture shared with the text
};

// Opens the panel on the overlay host of `context` ("share.panel"); completes at once without one.
Task<void> showShareDialog(QWidget* context, ShareContent content);

}  // namespace grv
