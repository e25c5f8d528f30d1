#pragma once
// PruningCoachCubit: one guided pruning walk for one garden plant: the steps of its kind, mode
// and cut, the step shown, the answers and photos per check, the skipped steps and the pruning
// assistant's answer. It holds no repository and writes nothing; the coach's screens read the
// collected photos for the protocol note at the end. A walk without steps (the registry has none
// for the plant) shows no step and finishes on the first `next`.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/3_domain/pruning/pruning_advice_result.h"
#include "app/3_domain/pruning/pruning_coach.h"
#include "platform/state/cubit.h"

namespace grv {

struct PruningCoachState {
  using Answers = std::map<std::string, std::map<std::string, PruningAnswer>>;

  PruningCoachKind kind = PruningCoachKind::none;
  PruningMode mode = PruningMode::young;
  PruningCutType cut = PruningCutType::winter;
  std::optional<int> seasonPhase;
  std::vector<PruningStepDef> steps;
  int currentIndex = 0;
  Answers answers;
  std::set<std::string> skippedStepIds;
  bool finished = false;
  std::optional<std::string> gardenPlantId;
  std::optional<std::string> gardenId;
  std::map<std::string, std::string> photos;  // "<step id>:<check id>" -> photo file path
  std::optional<PruningAdviceResult> aiResult;
  std::optional<std::string> aiPhotoPath;
  std::optional<double> aiImgAspect;

  struct Patch {
    std::optional<int> currentIndex;
    std::optional<Answers> answers;
    std::optional<std::set<std::string>> skippedStepIds;
    std::optional<bool> finished;
    std::optional<std::map<std::string, std::string>> photos;
    std::optional<PruningAdviceResult> aiResult;
    std::optional<std::string> aiPhotoPath;
    std::optional<double> aiImgAspect;
  };
  // Replaces the fields given; the walk's kind, mode, cut, steps and ids never change, and the
  // assistant's fields cannot be cleared once set.
  PruningCoachState copyWith(Patch patch) const;

  // The step shown; nullptr when the walk has no step at currentIndex.
  const PruningStepDef* currentStep() const;
  // The step shown is the last one (also true for a walk without steps).
  bool isLast() const { return currentIndex + 1 >= static_cast<int>(steps.size()); }
  std::optional<std::string> photoPath(const std::string& stepId, const std::string& checkId) const;
  // The photo paths in walk order: each step's photo checks in check order, empty paths left out.
  std::vector<std::string> orderedPhotos() const;

  static std::string photoKey(const std::string& stepId, const std::string& checkId) { return stepId + ":" + checkId; }

  // Every field except the step list.
  bool operator==(const PruningCoachState& o) const;
};

// The cut for a garden's season phase: summer for phases 3 to 7, winter otherwise or without one.
PruningCutType pruningCutForSeasonPhase(std::optional<int> seasonPhase);

class PruningCoachCubit : public Cubit<PruningCoachState> {
 public:
  struct Options {
    PruningCutType cut = PruningCutType::winter;
    std::optional<std::string> gardenId;
    std::optional<std::string> gardenPlantId;
    PruningCoachKind kind = PruningCoachKind::none;
    PruningMode mode = PruningMode::young;
    std::optional<int> seasonPhase;
    // The walk's steps; absent: the step registry's for kind, mode and cut.
    std::optional<std::vector<PruningStepDef>> steps;
  };
  explicit PruningCoachCubit(Options options);

  void next();
  void prev();
  void finish();
  // Skips the current step unless it is required, then moves on.
  void skipStep();
  void setAnswer(const std::string& checkId, PruningAnswer answer);
  // Keeps the photo for a check of the current step and marks the check done.
  void setPhoto(const std::string& checkId, const std::string& path);
  // Forgets the photo of a check of the current step; its answer stays.
  void removePhoto(const std::string& checkId);
  void setAiResult(PruningAdviceResult result, std::string photoPath, double aspect);
};

}  // namespace grv
