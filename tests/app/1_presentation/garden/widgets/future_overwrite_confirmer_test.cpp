// The question before a simulated garden replaces the stored one: asked once for refusals in
// quick succession, by the garden's stored name, sent again with the override only on "Replace",
// never asked for a simulated plant, and nothing sent once the wrapper is gone.
#include "app/1_presentation/garden/widgets/future_overwrite_confirmer.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "tests/app/2_application/garden_bloc/garden_bloc_support.h"

namespace grv {
namespace {

TEST(FutureOriginalGardenName, TheVisionMarkerIsCutOnlyAfterTheFirstCharacter) {
  EXPECT_EQ(futureOriginalGardenName("Plot (Vision 10 Jahre)"), "Plot");
  EXPECT_EQ(futureOriginalGardenName("A (Vision 3 Jahre) (Vision 5 Jahre)"), "A");
  EXPECT_EQ(futureOriginalGardenName(" (Vision 10 Jahre)"), " (Vision 10 Jahre)");
  EXPECT_EQ(futureOriginalGardenName("Plot"), "Plot");
  EXPECT_EQ(futureOriginalGardenName(""), "");
}

// The wrapper around a page, with the bars and dialogs on an overlay host of their own.
struct OverwriteFixture : gardenbloctest::GardenBlocFixture {
  std::unique_ptr<ui::OverlayHost> overlay;
  std::unique_ptr<FutureOverwriteConfirmer> confirmer;

  void SetUp() override {
    GardenBlocFixture::SetUp();
    overlay = std::make_unique<ui::OverlayHost>(new QWidget, time);
    overlay->resize(900, 700);
    overlay->show();
    confirmer = std::make_unique<FutureOverwriteConfirmer>(new QWidget, bloc, overlay.get());
    showList({stored()});
    repo->calls.clear();
  }
  void TearDown() override {
    confirmer.reset();
    overlay.reset();
    GardenBlocFixture::TearDown();
  }
  static Garden stored() {
    Garden garden;
    garden.id = 7;
    garden.name = "Plot";
    return garden;
  }
  static Garden simulated() {
    Garden garden = stored();
    garden.name = "Plot (Vision 10 Jahre)";
    garden.isSimulated = true;
    return garden;
  }
  QWidget* dialog() const { return overlay->topModal(); }
  void answer(const char* id) {
    auto* button = qobject_cast<QPushButton*>(ui::findBySemanticsId(dialog(), id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
    accounttest::settle(time);
  }
  int updates() const { return static_cast<int>(std::count(repo->calls.begin(), repo->calls.end(), "updateGarden:7")); }
};

TEST_F(OverwriteFixture, TwoRefusalsAskOnceByTheStoredNameAndReplaceSendsTheEditWithTheOverride) {
  bloc->add(EditGardenEvent{simulated()});
  bloc->add(EditGardenEvent{simulated()});
  accounttest::settle(time);
  EXPECT_EQ(overlay->modalCount(), 1) << "one question for two refusals";
  EXPECT_TRUE(confirmer->isAsking());
  EXPECT_EQ(updates(), 0) << "nothing stored before the answer";
  auto* text = qobject_cast<QLabel*>(ui::findBySemanticsId(dialog(), "future.overwrite.text"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), qtr("tFUTURE_SAVE_QUESTION", {{"name", "Plot"}}));
  EXPECT_NE(dialog()->findChild<QWidget*>("future.overwrite.warning"), nullptr);

  answer("future.overwrite.confirm");
  EXPECT_EQ(overlay->modalCount(), 0);
  EXPECT_FALSE(confirmer->isAsking());
  EXPECT_EQ(updates(), 1) << "the simulated garden is stored once, with the override";
}

TEST_F(OverwriteFixture, CancelSendsNothingAndTheNextRefusalAsksAgain) {
  bloc->add(EditGardenEvent{simulated()});
  accounttest::settle(time);
  answer("future.overwrite.cancel");
  EXPECT_EQ(updates(), 0);
  EXPECT_FALSE(confirmer->isAsking());
  bloc->add(EditGardenEvent{simulated()});
  accounttest::settle(time);
  EXPECT_EQ(overlay->modalCount(), 1);
}

TEST_F(OverwriteFixture, ASimulatedPlantIsRefusedWithABarAndNoQuestion) {
  GardenPlant plant;
  plant.id = 3;
  plant.gardenId = 7;
  plant.isSimulated = true;
  bloc->add(EditGardenPlantEvent{plant});
  accounttest::settle(time);
  EXPECT_EQ(overlay->modalCount(), 0);
  EXPECT_EQ(overlay->snackbarText(), qtr("tFUTURE_SAVE_BLOCKED"));
  EXPECT_FALSE(confirmer->isAsking());
  EXPECT_EQ(updates(), 0);
}

TEST_F(OverwriteFixture, AnAnswerAfterTheWrapperIsGoneSendsNothing) {
  bloc->add(EditGardenEvent{simulated()});
  accounttest::settle(time);
  ASSERT_EQ(overlay->modalCount(), 1);
  confirmer.reset();
  accounttest::settle(time);
  answer("future.overwrite.confirm");
  EXPECT_EQ(overlay->modalCount(), 0);
  EXPECT_EQ(updates(), 0);
}

}  // namespace
}  // namespace grv
