// The app-wide feedback for garden operations: a bar for an added plant, one bar per failure by
// its kind, and the celebration of a garden created outside the creation wizard, whose enter
// button opens the new garden.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/1_presentation/core/widgets/friendly_error.h"
#include "app/1_presentation/core/widgets/global_limit_listener.h"
#include "app/1_presentation/garden/garden_creation_v2/wizard_owns_gate.h"
#include "app/1_presentation/garden/widgets/first_garden_celebration_overlay.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "log_capture_support.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "tests/app/2_application/garden_bloc/garden_bloc_support.h"

namespace grv {
namespace {

struct FeedbackFixture {
  FakeScheduler time;
  ServiceLocator locator;
  std::shared_ptr<UserCubit> users;
  std::shared_ptr<gardenbloctest::FakeGardens> store = std::make_shared<gardenbloctest::FakeGardens>();
  std::shared_ptr<GardenBloc> gardens;
  AppRouter router{[] { return true; }};
  QWidget* pages = new QWidget;
  ui::OverlayHost* overlay = new ui::OverlayHost(pages, time);
  std::unique_ptr<GlobalLimitListener> listener;

  FeedbackFixture() {
    time.install();
    router.setAnimationsEnabled(false);
    (void)router.replaceAllByPath("/");
    UserCubit::Options options;
    options.scheduler = &time;
    options.locator = &locator;
    users = std::make_shared<UserCubit>(std::make_shared<gardenbloctest::GbNoAuth>(),
                                        std::make_shared<gardenbloctest::GbUsers>(), options);
    CustomUser u;
    u.id = "user-1";
    users->setUser(u);
    GardenBlocServices services;
    services.users = users;
    services.locator = &locator;
    services.hasSession = [] { return true; };
    services.scheduler = &time;
    gardens = std::make_shared<GardenBloc>(store, std::make_shared<gardenbloctest::FilterPlants>(),
                                           std::make_shared<gardenbloctest::TaskNotes>(),
                                           std::make_shared<gardenbloctest::RecordingReminders>(), services);
    listener = std::make_unique<GlobalLimitListener>(overlay, gardens, router, overlay, time);
    listener->resize(900, 700);
    listener->show();
    accounttest::settle(time);
  }
  ~FeedbackFixture() {
    wizardOwnsGate = false;
    listener.reset();
    gardens->close();
    users->close();
    accounttest::settle(time);
  }

  void createGarden(const std::string& name) {
    Garden garden;
    garden.name = name;
    gardens->add(CreateGardenEvent{garden});
    accounttest::settle(time);
  }
  FirstGardenCelebrationOverlay* celebration() const {
    return overlay->topModal() ? dynamic_cast<FirstGardenCelebrationOverlay*>(overlay->topModal()) : nullptr;
  }
};

TEST(GardenFeedback, AGardenCreatedElsewhereIsCelebratedAndItsEnterButtonOpensIt) {
  FeedbackFixture f;
  CapturedLog log;
  f.createGarden("Sunny corner");
  FirstGardenCelebrationOverlay* page = f.celebration();
  ASSERT_NE(page, nullptr) << "the celebration page is open";
  EXPECT_EQ(log.matching("🎉 First garden created: Sunny corner").size(), 1u);
  EXPECT_NE(f.overlay->findChild<QWidget*>("garden.celebration"), nullptr);

  auto* enter = page->findChild<QPushButton*>("garden.gate.enter");
  ASSERT_NE(enter, nullptr);
  ASSERT_TRUE(enter->isEnabled());
  enter->click();
  accounttest::settle(f.time);
  EXPECT_EQ(f.router.current()->name, "GardenDetailRoute");
  EXPECT_NE(f.router.currentPage()->property("routeArgs").toString().indexOf("gardenId: 500"), -1);
  EXPECT_EQ(f.overlay->modalCount(), 0) << "the celebration closed";
  EXPECT_EQ(log.matching("User navigates to newly created garden: 500").size(), 1u);
}

TEST(GardenFeedback, AGardenCreatedByTheWizardIsLeftToTheWizard) {
  FeedbackFixture f;
  CapturedLog log;
  wizardOwnsGate = true;
  f.createGarden("Orchard");
  EXPECT_EQ(f.overlay->modalCount(), 0);
  EXPECT_EQ(log.matching("🎉 Garden created: Orchard — wizard owns the gate").size(), 1u);
}

TEST(GardenFeedback, TheListenerGoneBeforeTheCelebrationOpensNothing) {
  FeedbackFixture f;
  Garden garden;
  garden.name = "Late";
  f.gardens->add(CreateGardenEvent{garden});
  // The creation's state arrives; the celebration waits for the next turn.
  for (int i = 0; i < 3 && f.overlay->modalCount() == 0; ++i) QCoreApplication::processEvents();
  f.listener.reset();
  accounttest::settle(f.time);
  EXPECT_EQ(f.overlay->modalCount(), 0);
}

struct FailureCase {
  const char* name;
  DBFailure failure;
  const char* logLine;
  bool friendly;            // the friendly error bar, else a plain bar with the failure's message
  const char* actionLabel;  // translation key of the bar's action
};

class GardenFailureFeedback : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GardenFailureFeedback, EachFailureShowsOneBarByItsKind) {
  const FailureCase& c = GetParam();
  FeedbackFixture f;
  CapturedLog log;
  f.store->failNext.emplace("createGarden", c.failure);
  f.createGarden("Failing");
  EXPECT_EQ(log.matching(c.logLine).size(), 1u);
  QWidget* bar = f.overlay->snackbarWidget();
  ASSERT_NE(bar, nullptr) << "one bar for the failure";
  const auto translate = [](std::string_view key) { return tr(std::string(key)); };
  if (c.friendly) {
    ASSERT_NE(bar->findChild<QLabel*>("friendly-error.message"), nullptr);
    EXPECT_EQ(bar->findChild<QLabel*>("friendly-error.message")->text(), FriendlyError::detailFor(c.failure));
  } else {
    EXPECT_EQ(f.overlay->snackbarText(), QString::fromStdString(c.failure.getMessage(translate)));
  }
  auto* action = bar->findChild<QPushButton*>(c.friendly ? "friendly-error.action" : "overlay.snackbar.action");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), qtr(c.actionLabel));
  action->click();
  accounttest::settle(f.time);
  if (std::string(c.actionLabel) == "sign_in") {
    EXPECT_EQ(f.router.current()->name, "SignInRoute");
  } else {
    ASSERT_NE(f.overlay->topModal(), nullptr) << "the error details dialog";
    EXPECT_NE(f.overlay->topModal()->findChild<QWidget*>(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GardenFailureFeedback,
    ::testing::Values(
        FailureCase{"DeletedRow", DBFailure::notFound("garden 4"), "Garden operation on a deleted row: ", false,
                    "tMORE_TO_THIS"},
        FailureCase{"RuleDenied", DBFailure::ruleDenied("only the owner"), "Garden operation denied by a rule: ", false,
                    "tMORE_TO_THIS"},
        FailureCase{"SessionExpired", DBFailure::sessionExpired(), "Garden operation needs a new sign-in: ", true,
                    "sign_in"},
        FailureCase{"AnyOther", DBFailure::insert(), "❌ Garden operation failed: ", true, "tMORE_TO_THIS"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GardenFeedback, AnAddedPlantIsConfirmedByName) {
  FeedbackFixture f;
  CapturedLog log;
  GardenPlant plant;
  plant.gardenId = 500;
  plant.plant = PlantRef(Plant(12, "Comfrey", "Symphytum officinale"));
  f.gardens->add(AddGardenPlantEvent{plant});
  accounttest::settle(f.time);
  EXPECT_EQ(log.matching("✅ Plant added successfully: Comfrey").size(), 1u);
  EXPECT_NE(f.overlay->snackbarText().indexOf("Comfrey"), -1);
}

}  // namespace
}  // namespace grv
