#include "app/1_presentation/garden/widgets/season/season_start_picker.h"

namespace grv {

// stand-in: the season start picker comes with its own work.
Task<std::optional<Garden>> showSeasonStartPickerDialog(QWidget*, Garden) { co_return std::nullopt; }

}  // namespace grv
