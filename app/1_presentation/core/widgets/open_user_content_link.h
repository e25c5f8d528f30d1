#pragma once
// Links inside user content open only after the user agreed: a dialog shows the link's host and
// the whole address ("tOPEN_LINK_TITLE", "tOPEN_LINK_HINT", "tCANCEL", "tOPEN"); only "Open"
// hands the address (trailing punctuation trimmed, "https://" before "www.") to openUrlSafe,
// and only while `context` still lives. Cancelling or a click outside opens nothing.
#include <QString>

#include "platform/async/task.h"

class QWidget;

namespace grv {

// Ends when the dialog is closed and, after a yes, the address was handed on. Never fails.
Task<void> openUserContentLink(QWidget* context, QString raw);

}  // namespace grv
