// The pruning coach's walk: moving between steps, skipping, answers and photos per check, the
// assistant's answer, and a walk without steps.
#include "app/2_application/pruning_coach/pruning_coach_cubit.h"

#include <gtest/gtest.h>

namespace grv {
namespace {

PruningStepDef coachStep(std::string id, bool required, std::vector<PruningCheck> checks) {
  return PruningStepDef{std::move(id), std::move(checks), required};
}

// Three steps: "look" (required; a yes/no and a photo), "cut" (a photo, a done check, a photo),
// "tidy" (no checks).
std::vector<PruningStepDef> threeCoachSteps() {
  return {coachStep("look", true, {{"shape", "", PruningCheckKind::yesNo}, {"before", "", PruningCheckKind::photo}}),
          coachStep("cut", false,
                    {{"a", "", PruningCheckKind::photo}, {"b", "", PruningCheckKind::doneSkipNa},
                     {"c", "", PruningCheckKind::photo}}),
          coachStep("tidy", false, {})};
}

PruningCoachCubit::Options coachOptions(std::optional<std::vector<PruningStepDef>> steps) {
  PruningCoachCubit::Options o;
  o.kind = PruningCoachKind::fullTree;
  o.mode = PruningMode::old;
  o.cut = PruningCutType::winter;
  o.gardenId = "5";
  o.gardenPlantId = "17";
  o.steps = std::move(steps);
  return o;
}

const PruningAnswer kDone = PruningAnswerStatus{PruningAnswerStatusKind::done};

TEST(PruningCoachCubit, TheWalkMovesWithinItsStepsAndFinishesOnTheLast) {
  PruningCoachCubit coach(coachOptions(threeCoachSteps()));
  int published = 0;
  auto sub = coach.stream().listen([&](const PruningCoachState&) { ++published; });
  coach.prev();
  EXPECT_EQ(published, 0) << "prev on the first step publishes nothing";
  coach.skipStep();
  EXPECT_EQ(published, 0) << "a required step is not skipped";
  EXPECT_EQ(coach.state().currentStep()->id, "look");

  coach.next();
  coach.skipStep();
  EXPECT_EQ(coach.state().skippedStepIds, (std::set<std::string>{"cut"}));
  EXPECT_EQ(coach.state().currentIndex, 2);
  EXPECT_TRUE(coach.state().isLast());
  coach.next();
  EXPECT_TRUE(coach.state().finished);
  EXPECT_EQ(coach.state().currentIndex, 2) << "next on the last step finishes without moving";

  coach.prev();
  coach.setAnswer("b", kDone);
  EXPECT_TRUE(coach.state().skippedStepIds.empty()) << "an answer makes a skipped step visited again";
}

TEST(PruningCoachCubit, PhotosAreKeptPerCheckAndListedInWalkOrder) {
  PruningCoachCubit coach(coachOptions(threeCoachSteps()));
  coach.setAnswer("shape", PruningAnswerYesNo{true});
  coach.setPhoto("before", "/p/before.jpg");
  EXPECT_EQ(coach.state().answers.at("look"),
            (std::map<std::string, PruningAnswer>{{"shape", PruningAnswerYesNo{true}}, {"before", kDone}}))
      << "two answers in one step are both kept; a photo marks its check done";
  coach.next();
  coach.setPhoto("c", "/p/c.jpg");
  coach.setPhoto("a", "");          // stored empty: not listed
  coach.setPhoto("b", "/p/b.jpg");  // not a photo check: never listed
  EXPECT_EQ(coach.state().photoPath("cut", "c"), "/p/c.jpg");
  EXPECT_EQ(coach.state().orderedPhotos(), (std::vector<std::string>{"/p/before.jpg", "/p/c.jpg"}));

  coach.removePhoto("c");
  EXPECT_EQ(coach.state().photoPath("cut", "c"), std::nullopt);
  EXPECT_EQ(coach.state().answers.at("cut").at("c"), kDone) << "the check's answer stays";
}

TEST(PruningCoachCubit, TheAssistantsAnswerIsKeptAndNotCleared) {
  PruningCoachCubit coach(coachOptions(threeCoachSteps()));
  PruningAdviceResult advice;
  advice.advice = "Cut the water shoots.";
  coach.setAiResult(advice, "/p/tree.jpg", 0.75);
  EXPECT_EQ(coach.state().aiResult, advice);
  EXPECT_EQ(coach.state().aiPhotoPath, "/p/tree.jpg");
  EXPECT_EQ(coach.state().aiImgAspect, 0.75);
  coach.next();
  EXPECT_EQ(coach.state().aiResult, advice);
}

TEST(PruningCoachCubit, AWalkWithoutStepsNeverReadsPastThemAndFinishesOnNext) {
  PruningCoachCubit coach(coachOptions(std::nullopt));  // the registry has no steps yet
  EXPECT_TRUE(coach.state().steps.empty());
  EXPECT_EQ(coach.state().currentStep(), nullptr);
  coach.skipStep();
  coach.setAnswer("x", kDone);
  coach.setPhoto("x", "/p/x.jpg");
  coach.removePhoto("x");
  coach.prev();
  EXPECT_EQ(coach.state(), PruningCoachCubit(coachOptions(std::nullopt)).state()) << "nothing to change";
  EXPECT_TRUE(coach.state().orderedPhotos().empty());
  coach.next();
  EXPECT_TRUE(coach.state().finished);
  EXPECT_EQ(coach.state().currentIndex, 0);
}

TEST(PruningCoachCubit, TheCutFollowsTheSeasonPhase) {
  const std::pair<std::optional<int>, PruningCutType> cases[] = {
      {std::nullopt, PruningCutType::winter}, {2, PruningCutType::winter}, {3, PruningCutType::summer},
      {7, PruningCutType::summer},           {8, PruningCutType::winter}};
  for (const auto& [phase, cut] : cases) EXPECT_EQ(pruningCutForSeasonPhase(phase), cut) << phase.value_or(-1);
}

}  // namespace
}  // namespace grv
