// The sign-in showcase loads the demo garden when a visitor tries it, shows it, and offers a
// retry that asks again when it could not be loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "app/1_presentation/signup/sign_in_showcase.h"
#include "app/3_domain/repositories/demo_garden_repository.h"
#include "app/core/demo_mode.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

// The process locator's demo garden for these tests: answers at once with what the test set.
class ShowcaseDemoSource final : public DemoGardenRepository {
 public:
  std::optional<DemoGardenData> answer;
  int loads = 0;
  int resets = 0;
  void load(Completion<std::optional<DemoGardenData>> done) override {
    ++loads;
    done(answer);
  }
  void resetCache() override { ++resets; }
};

std::shared_ptr<ShowcaseDemoSource> showcaseDemoSource() {
  static auto source = [] {
    auto s = std::make_shared<ShowcaseDemoSource>();
    if (!sl().isRegistered<DemoGardenRepository>()) sl().registerSingleton<DemoGardenRepository>(s);
    return s;
  }();
  return source;
}

QWidget* visibleStage(SignInShowcase& showcase) {
  return showcase.findChild<QStackedWidget*>()->currentWidget();
}

TEST(SignInShowcase, TryingItLoadsAndShowsTheDemoGardenAndARetryAsksAgain) {
  ASSERT_TRUE(translations().loadFromAssets("en"));
  auto source = showcaseDemoSource();
  ASSERT_EQ(sl().get<DemoGardenRepository>(), source);
  source->answer.reset();
  SignInShowcase showcase(false, false);
  showcase.resize(800, 600);
  showcase.show();
  showcase.findChild<QPushButton*>("showcase.try")->click();
  EXPECT_TRUE(showcase.isLive());
  EXPECT_TRUE(visibleStage(showcase)->findChild<QLabel*>("showcase.unavailable"));
  EXPECT_EQ(source->loads, 1);

  DemoGardenData demo;
  demo.garden.name = "Demo food garden";
  demo.garden.gardenPlants.resize(3);
  source->answer = demo;
  showcase.findChild<QPushButton*>("showcase.retry")->click();
  EXPECT_EQ(source->resets, 1);
  EXPECT_EQ(source->loads, 2);
  auto* summary = visibleStage(showcase)->findChild<QLabel*>("showcase.demo.summary");
  ASSERT_TRUE(summary);
  EXPECT_TRUE(summary->text().contains("Demo food garden")) << summary->text().toStdString();
  EXPECT_TRUE(summary->text().contains("3")) << summary->text().toStdString();
  ASSERT_TRUE(showcase.demoGarden());
  EXPECT_EQ(showcase.demoGarden()->garden.name, "Demo food garden");
}

}  // namespace
}  // namespace grv
