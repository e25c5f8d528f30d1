#pragma once
// A garden creation wizard on a fake clock: the real garden state holder over a garden store
// whose creation the test may hold, answers of the geocoder, the sampler and the position that
// the test gives, and the sheet opened through GardenCreationV2Page::open on an overlay host.
#include <gtest/gtest.h>

#include <QPushButton>
#include <deque>
#include <memory>

#include "app/1_presentation/garden/garden_creation_v2/garden_creation_v2_page.h"
#include "app/1_presentation/garden/garden_creation_v2/garden_creation_v2_sheet.h"
#include "app/1_presentation/garden/garden_creation_v2/wizard_owns_gate.h"
#include "app/1_presentation/routes/router.h"
#include "platform/async/completer.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "tests/app/2_application/garden_bloc/garden_bloc_support.h"

namespace grv::wizardtest {

// The test store, whose createGarden the test may hold until it answers.
class HeldCreationGardens final : public GardenRepository {
 public:
  std::shared_ptr<gardenbloctest::FakeGardens> inner = std::make_shared<gardenbloctest::FakeGardens>();
  bool holdCreations = false;
  std::vector<Garden> created;  // every record handed to createGarden
  std::vector<Completion<Result<Garden, DBFailure>>> held;

  void createGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) override {
    created.push_back(garden);
    if (holdCreations) return held.push_back(std::move(done));
    inner->createGarden(std::move(garden), std::move(done));
  }
  void getGarden(std::int64_t id, Completion<Result<Garden, DBFailure>> d) override { inner->getGarden(id, std::move(d)); }
  void getGardenLocal(std::int64_t id, Completion<Result<Garden, DBFailure>> d) override {
    inner->getGardenLocal(id, std::move(d));
  }
  void getGardenRemote(std::int64_t id, Completion<Result<Garden, DBFailure>> d) override {
    inner->getGardenRemote(id, std::move(d));
  }
  void getGardenCount(std::string u, Completion<std::int64_t> d) override { inner->getGardenCount(std::move(u), std::move(d)); }
  void getGardenPlantCount(std::int64_t id, Completion<Result<std::int64_t, DBFailure>> d) override {
    inner->getGardenPlantCount(id, std::move(d));
  }
  void fetchGardenRoadmap(std::int64_t id, Completion<Json> d) override { inner->fetchGardenRoadmap(id, std::move(d)); }
  NoticeSubscription watchAllGardens(GardenAccessScope s, std::optional<std::int64_t> id,
                                     std::function<void(const std::vector<Garden>&)> on) override {
    return inner->watchAllGardens(s, id, std::move(on));
  }
  void whenInitialSyncDone(std::function<void()> d) override { inner->whenInitialSyncDone(std::move(d)); }
  void triggerManualSync(Completion<std::exception_ptr> d) override { inner->triggerManualSync(std::move(d)); }
  void updateGarden(Garden g, Completion<Result<Garden, DBFailure>> d) override { inner->updateGarden(std::move(g), std::move(d)); }
  void removeGarden(std::int64_t id, bool q, Completion<Result<void, DBFailure>> d) override {
    inner->removeGarden(id, q, std::move(d));
  }
  void updateGardenUnlockedAwards(std::int64_t id, std::vector<std::string> a, Completion<Result<void, DBFailure>> d) override {
    inner->updateGardenUnlockedAwards(id, std::move(a), std::move(d));
  }
  void updateGardenRoadmap(std::int64_t id, Json p, Completion<Result<void, DBFailure>> d) override {
    inner->updateGardenRoadmap(id, std::move(p), std::move(d));
  }
  void addGardenPlant(GardenPlant gp, Completion<Result<GardenPlant, DBFailure>> d) override {
    inner->addGardenPlant(std::move(gp), std::move(d));
  }
  void editGardenPlant(GardenPlant gp, bool q, Completion<Result<GardenPlant, DBFailure>> d) override {
    inner->editGardenPlant(std::move(gp), q, std::move(d));
  }
  void removeGardenPlant(std::int64_t id, bool q, Completion<Result<void, DBFailure>> d) override {
    inner->removeGardenPlant(id, q, std::move(d));
  }
  void removeGardenPlants(std::vector<std::int64_t> ids, Completion<Result<void, DBFailure>> d) override {
    inner->removeGardenPlants(std::move(ids), std::move(d));
  }
  void readGardenPlantLocal(std::int64_t id, Completion<std::optional<GardenPlant>> d) override {
    inner->readGardenPlantLocal(id, std::move(d));
  }
};

struct WizardFixture {
  FakeScheduler time;
  ServiceLocator locator;
  std::shared_ptr<UserCubit> users;
  std::shared_ptr<HeldCreationGardens> store = std::make_shared<HeldCreationGardens>();
  std::shared_ptr<GardenBloc> gardens;
  AppRouter router{[] { return true; }};
  QWidget* pages = new QWidget;
  std::unique_ptr<ui::OverlayHost> host;
  bool online = true;
  std::vector<std::string> queries;
  std::vector<AddressHit> searchAnswer;
  std::vector<LatLng> sampled;
  GardenSiteSample sampleAnswer;
  std::optional<GeoPoint> position;
  bool opened = false, finished = false;

  explicit WizardFixture(const std::string& country = "AT") {
    time.install();
    router.setAnimationsEnabled(false);
    (void)router.replaceAllByPath("/");
    UserCubit::Options options;
    options.scheduler = &time;
    options.locator = &locator;
    users = std::make_shared<UserCubit>(std::make_shared<gardenbloctest::GbNoAuth>(),
                                        std::make_shared<gardenbloctest::GbUsers>(), options);
    accounttest::settle(time);  // the holder's start-up load first
    CustomUser u;
    u.id = "user-1";
    if (!country.empty()) u.location_country = country;
    users->setUser(u);
    GardenBlocServices services;
    services.users = users;
    services.locator = &locator;
    services.hasSession = [] { return true; };
    services.scheduler = &time;
    gardens = std::make_shared<GardenBloc>(store, std::make_shared<gardenbloctest::FilterPlants>(),
                                           std::make_shared<gardenbloctest::TaskNotes>(),
                                           std::make_shared<gardenbloctest::RecordingReminders>(), services);
    host = std::make_unique<ui::OverlayHost>(pages, time);
    host->resize(700, 900);
    host->show();
    accounttest::settle(time);
  }
  ~WizardFixture() {
    host.reset();
    wizardOwnsGate = false;
    gardens->close();
    users->close();
    LastGardenList::forget();
    accounttest::settle(time);
  }

  GardenCreationServices services() {
    GardenCreationServices s;
    s.search = [this](std::string query) -> Task<std::vector<AddressHit>> {
      queries.push_back(query);
      co_return std::vector<AddressHit>(searchAnswer);
    };
    s.sample = [this](LatLng point) -> Task<GardenSiteSample> {
      sampled.push_back(point);
      GardenSiteSample answer = sampleAnswer;
      answer.point = point;
      co_return answer;
    };
    s.locate = [this]() -> Task<std::optional<GeoPoint>> { co_return std::optional<GeoPoint>(position); };
    s.requireOnline = [this](QWidget* context, const QString& message) {
      if (!online) ui::OverlayHost::of(context)->showSnackbar(message);
      return online;
    };
    s.gardens = gardens;
    s.users = users;
    s.router = &router;
    s.scheduler = &time;
    return s;
  }

  GardenCreationV2Sheet* open() {
    auto given = services();
    spawnFn([this, given]() -> Task<void> {
      opened = true;
      co_await GardenCreationV2Page::open(pages, given);
      finished = true;
    });
    accounttest::settle(time);
    return sheet();
  }
  GardenCreationV2Sheet* sheet() const {
    return host->topModal() ? dynamic_cast<GardenCreationV2Sheet*>(host->topModal()) : nullptr;
  }
  // The shown control with the id (a closed dialog's controls linger until deleted), else any.
  QWidget* find(const QString& id) const {
    QWidget* any = nullptr;
    for (QWidget* child : host->findChildren<QWidget*>()) {
      if (ui::semanticsIdOf(child) != id) continue;
      if (child->isVisible()) return child;
      if (!any) any = child;
    }
    return any;
  }
  QWidget* named(const QString& name) const { return host->findChild<QWidget*>(name); }
  void click(const QString& id) {
    auto* button = qobject_cast<QAbstractButton*>(find(id));
    if (!button) button = host->findChild<QAbstractButton*>(id);
    ASSERT_NE(button, nullptr) << id.toStdString();
    button->click();
    accounttest::settle(time);
  }
};

}  // namespace grv::wizardtest
