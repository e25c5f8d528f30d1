#pragma once
// The garden visibility dialog: works on a copy and answers it, or none when cancelled.
#include <optional>

#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

Task<std::optional<Garden>> showGardenVisibilityDialog(QWidget* context, Garden garden);

}  // namespace grv
