// The app-wide feedback for garden operations: a bar for an added plant, one bar per failure by
// its kind, and the celebration of a garden created outside the creation wizard, whose enter
// button opens the new garden.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/1_presentation/core/widgets/global_limit_listener.h"
#include "app/1_presentation/garden/garden_creation_v2/wizard_owns_gate.h"
#include "app/1_presentation/garden/widgets/first_garden_celebration_overlay.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "log_capture_support.h"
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

}  // namespace
}  // namespace grv
