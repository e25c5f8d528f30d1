#include "app/1_presentation/garden/widgets/garden_visibility_dialog.h"

namespace grv {

// stand-in: the garden dialogs replace it.
Task<std::optional<Garden>> showGardenVisibilityDialog(QWidget* /*context*/, Garden /*garden*/) { co_return std::nullopt; }

}  // namespace grv
