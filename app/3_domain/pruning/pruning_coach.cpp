#include "app/3_domain/pruning/pruning_coach.h"

namespace grv {

std::vector<PruningStepDef> stepsFor(PruningCoachKind /*kind*/, PruningMode /*mode*/, PruningCutType /*cut*/) {
  return {};
}

}  // namespace grv
