// stand-in: the quick create dialog comes with the garden dialogs' work.
#include "app/1_presentation/garden/widgets/create_garden_modal.h"

namespace grv {

Task<void> CreateGardenModal::openAddGardenModal(QWidget*) { co_return; }

}  // namespace grv
