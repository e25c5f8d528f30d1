#pragma once
// The dialog for a garden's four season start days; it answers the changed copy, or none.
#include <optional>

#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

Task<std::optional<Garden>> showSeasonStartPickerDialog(QWidget* context, Garden garden);

}  // namespace grv
