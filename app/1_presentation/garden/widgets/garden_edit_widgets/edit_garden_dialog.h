#pragma once
// The dialog that edits a garden's settings; it answers the edited copy, or none when cancelled.
#include <optional>

#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

Task<std::optional<Garden>> showEditGardenDialog(QWidget* context, Garden garden);

}  // namespace grv
