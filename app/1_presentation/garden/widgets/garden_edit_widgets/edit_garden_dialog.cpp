#include "app/1_presentation/garden/widgets/garden_edit_widgets/edit_garden_dialog.h"

namespace grv {

// stand-in: the garden dialogs replace it.
Task<std::optional<Garden>> showEditGardenDialog(QWidget* /*context*/, Garden /*garden*/) { co_return std::nullopt; }

}  // namespace grv
