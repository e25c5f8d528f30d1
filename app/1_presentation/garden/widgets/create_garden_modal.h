#pragma once
// The quick modal that adds a garden: a name alone creates it, "advanced settings" opens the edit
// dialog on the new garden, and the assistant opens the creation wizard. Semantics ids:
// "garden.create" and "garden.create.<name|advanced|assistant|cancel|create>".
#include <string>

#include "app/1_presentation/garden/widgets/garden_edit_widgets/garden_dialog_deps.h"
#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

struct CreateGardenModal {
  // Sends the new garden to the view tree's garden state holder; completes when the modal closes.
  static Task<void> openAddGardenModal(QWidget* context);
  static Task<void> openAddGardenModal(QWidget* context, GardenDialogDeps deps);
  // The garden a quick create makes: the name (the translation of "tMYGARDEN" when empty), type
  // open, zone 6, size 1000, active, the default season start days, "DE", private, owner shown.
  static Garden newGarden(const std::string& typedName);
};

}  // namespace grv
