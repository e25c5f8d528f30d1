#pragma once
// The one confirmation dialog for deletions: the title in the theme's error colour, the message,
// "Cancel" and "Delete". Answers true for delete, false for cancel and nothing when dismissed
// otherwise (a click outside, or the host closed); callers treat nothing as false.
#include <QString>
#include <optional>

#include "platform/async/task.h"

class QWidget;

namespace grv {

Task<std::optional<bool>> showConfirmDeleteDialog(QWidget* context, QString title, QString message);

}  // namespace grv
