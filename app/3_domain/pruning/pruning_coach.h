#pragma once
// The pruning coach's walk: its kinds, the steps of a walk with their checks, the answers a user
// gives, and the step registry that gives the steps for a kind, mode and cut.
#include <string>
#include <variant>
#include <vector>

#include "app/3_domain/entities/small_records.h"

namespace grv {

enum class PruningCoachKind { none, simpleTree, fullTree, photoOnly };

struct PruningCheck {
  std::string id;
  std::string label;  // a translation key
  PruningCheckKind kind = PruningCheckKind::yesNo;
  bool operator==(const PruningCheck&) const = default;
};

struct PruningStepDef {
  std::string id;
  std::vector<PruningCheck> checks;
  bool required = false;  // a required step cannot be skipped
  bool operator==(const PruningStepDef&) const = default;
};

struct PruningAnswerStatus {
  PruningAnswerStatusKind status = PruningAnswerStatusKind::done;
  bool operator==(const PruningAnswerStatus&) const = default;
};
struct PruningAnswerYesNo {
  bool yes = false;
  bool operator==(const PruningAnswerYesNo&) const = default;
};
using PruningAnswer = std::variant<PruningAnswerStatus, PruningAnswerYesNo>;

// The ordered steps for a coach kind, mode and cut. The registry holds no steps yet: every
// combination gives an empty walk.
std::vector<PruningStepDef> stepsFor(PruningCoachKind kind, PruningMode mode, PruningCutType cut);

}  // namespace grv
