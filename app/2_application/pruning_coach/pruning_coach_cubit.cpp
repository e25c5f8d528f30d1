#include "app/2_application/pruning_coach/pruning_coach_cubit.h"

namespace grv {

PruningCoachState PruningCoachState::copyWith(Patch patch) const {
  PruningCoachState next = *this;
  if (patch.currentIndex) next.currentIndex = *patch.currentIndex;
  if (patch.answers) next.answers = std::move(*patch.answers);
  if (patch.skippedStepIds) next.skippedStepIds = std::move(*patch.skippedStepIds);
  if (patch.finished) next.finished = *patch.finished;
  if (patch.photos) next.photos = std::move(*patch.photos);
  if (patch.aiResult) next.aiResult = std::move(patch.aiResult);
  if (patch.aiPhotoPath) next.aiPhotoPath = std::move(patch.aiPhotoPath);
  if (patch.aiImgAspect) next.aiImgAspect = patch.aiImgAspect;
  return next;
}

const PruningStepDef* PruningCoachState::currentStep() const {
  if (currentIndex < 0 || currentIndex >= static_cast<int>(steps.size())) return nullptr;
  return &steps[static_cast<std::size_t>(currentIndex)];
}

std::optional<std::string> PruningCoachState::photoPath(const std::string& stepId, const std::string& checkId) const {
  const auto it = photos.find(photoKey(stepId, checkId));
  if (it == photos.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> PruningCoachState::orderedPhotos() const {
  std::vector<std::string> out;
  for (const auto& step : steps) {
    for (const auto& check : step.checks) {
      if (check.kind != PruningCheckKind::photo) continue;
      const auto path = photoPath(step.id, check.id);
      if (path && !path->empty()) out.push_back(*path);
    }
  }
  return out;
}

bool PruningCoachState::operator==(const PruningCoachState& o) const {
  return kind == o.kind && mode == o.mode && cut == o.cut && seasonPhase == o.seasonPhase &&
         currentIndex == o.currentIndex && answers == o.answers && skippedStepIds == o.skippedStepIds &&
         finished == o.finished && gardenPlantId == o.gardenPlantId && gardenId == o.gardenId && photos == o.photos &&
         aiResult == o.aiResult && aiPhotoPath == o.aiPhotoPath && aiImgAspect == o.aiImgAspect;
}

PruningCutType pruningCutForSeasonPhase(std::optional<int> seasonPhase) {
  return seasonPhase && *seasonPhase >= 3 && *seasonPhase <= 7 ? PruningCutType::summer : PruningCutType::winter;
}

namespace {

PruningCoachState initialPruningCoachState(const PruningCoachCubit::Options& o) {
  PruningCoachState s;
  s.kind = o.kind;
  s.mode = o.mode;
  s.cut = o.cut;
  s.seasonPhase = o.seasonPhase;
  s.steps = o.steps ? *o.steps : stepsFor(o.kind, o.mode, o.cut);
  s.gardenPlantId = o.gardenPlantId;
  s.gardenId = o.gardenId;
  return s;
}

}  // namespace

PruningCoachCubit::PruningCoachCubit(Options options) : Cubit(initialPruningCoachState(options)) {}

void PruningCoachCubit::next() {
  if (state().isLast()) {
    finish();
    return;
  }
  emit(state().copyWith({.currentIndex = state().currentIndex + 1}));
}

void PruningCoachCubit::prev() {
  if (state().currentIndex > 0) emit(state().copyWith({.currentIndex = state().currentIndex - 1}));
}

void PruningCoachCubit::finish() { emit(state().copyWith({.finished = true})); }

void PruningCoachCubit::skipStep() {
  const PruningStepDef* step = state().currentStep();
  if (!step || step->required) return;
  auto skipped = state().skippedStepIds;
  skipped.insert(step->id);
  emit(state().copyWith({.skippedStepIds = std::move(skipped)}));
  next();
}

void PruningCoachCubit::setAnswer(const std::string& checkId, PruningAnswer answer) {
  const PruningStepDef* step = state().currentStep();
  if (!step) return;
  auto answers = state().answers;
  answers[step->id][checkId] = std::move(answer);
  auto skipped = state().skippedStepIds;
  skipped.erase(step->id);
  emit(state().copyWith({.answers = std::move(answers), .skippedStepIds = std::move(skipped)}));
}

void PruningCoachCubit::setPhoto(const std::string& checkId, const std::string& path) {
  const PruningStepDef* step = state().currentStep();
  if (!step) return;
  auto photos = state().photos;
  photos[PruningCoachState::photoKey(step->id, checkId)] = path;
  emit(state().copyWith({.photos = std::move(photos)}));
  setAnswer(checkId, PruningAnswerStatus{PruningAnswerStatusKind::done});
}

void PruningCoachCubit::removePhoto(const std::string& checkId) {
  const PruningStepDef* step = state().currentStep();
  if (!step) return;
  auto photos = state().photos;
  photos.erase(PruningCoachState::photoKey(step->id, checkId));
  emit(state().copyWith({.photos = std::move(photos)}));
}

void PruningCoachCubit::setAiResult(PruningAdviceResult result, std::string photoPath, double aspect) {
  emit(state().copyWith({.aiResult = std::move(result), .aiPhotoPath = std::move(photoPath), .aiImgAspect = aspect}));
}

}  // namespace grv
