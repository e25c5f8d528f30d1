#include "app/1_presentation/garden/garden_creation_v2/wizard_owns_gate.h"

namespace grv {

bool wizardOwnsGate = false;

}  // namespace grv
