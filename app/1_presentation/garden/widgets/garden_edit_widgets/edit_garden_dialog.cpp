#include "app/1_presentation/garden/widgets/garden_edit_widgets/edit_garden_dialog.h"

namespace grv {

// stand-in: the edit dialog comes with its own work.
Task<std::optional<Garden>> showEditGardenDialog(QWidget*, Garden) { co_return std::nullopt; }

}  // namespace grv
