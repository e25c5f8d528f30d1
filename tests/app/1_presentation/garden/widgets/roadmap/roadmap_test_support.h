#pragma once
// The roadmap's views and actions on a page: an overlay host on the fake scheduler holding a
// router, a garden store that keeps roadmap flags, and roadmap states made from quest lists.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <map>
#include <memory>
#include <vector>

#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/garden_roadmap/garden_roadmap_cubit.h"
#include "app/3_domain/repositories/garden_repository.h"
#include "platform/async/scheduler.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv::roadmaptest {

// Keeps each garden's roadmap flags; every other call is refused.
class FlagGardens final : public GardenRepository {
 public:
  std::map<std::int64_t, Json> roadmaps;

  void updateGardenRoadmap(std::int64_t id, Json patch, Completion<Result<void, DBFailure>> done) override {
    Json& stored = roadmaps[id];
    if (!stored.is_object()) stored = Json::object();
    for (const auto& [k, v] : patch.items()) stored[k] = v;
    done({});
  }
  void fetchGardenRoadmap(std::int64_t id, Completion<Json> done) override {
    const auto it = roadmaps.find(id);
    done(it == roadmaps.end() ? Json::object() : it->second);
  }
  void getGarden(std::int64_t, Completion<Result<Garden, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void getGardenLocal(std::int64_t, Completion<Result<Garden, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void getGardenRemote(std::int64_t, Completion<Result<Garden, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void getGardenCount(std::string, Completion<std::int64_t> done) override { done(0); }
  void getGardenPlantCount(std::int64_t, Completion<Result<std::int64_t, DBFailure>> done) override { done(0); }
  NoticeSubscription watchAllGardens(GardenAccessScope, std::optional<std::int64_t>,
                                     std::function<void(const std::vector<Garden>&)>) override {
    return nullptr;
  }
  void whenInitialSyncDone(std::function<void()> done) override { done(); }
  void triggerManualSync(Completion<std::exception_ptr> done) override { done(nullptr); }
  void createGarden(Garden, Completion<Result<Garden, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void updateGarden(Garden, Completion<Result<Garden, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void removeGarden(std::int64_t, bool, Completion<Result<void, DBFailure>> done) override { done({}); }
  void updateGardenUnlockedAwards(std::int64_t, std::vector<std::string>, Completion<Result<void, DBFailure>> done) override { done({}); }
  void addGardenPlant(GardenPlant, Completion<Result<GardenPlant, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void editGardenPlant(GardenPlant, bool, Completion<Result<GardenPlant, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void removeGardenPlant(std::int64_t, bool, Completion<Result<void, DBFailure>> done) override { done({}); }
  void removeGardenPlants(std::vector<std::int64_t>, Completion<Result<void, DBFailure>> done) override { done({}); }
  void readGardenPlantLocal(std::int64_t, Completion<std::optional<GardenPlant>> done) override { done(std::nullopt); }
};

inline GardenRoadmapState roadmapState(std::vector<GardenQuest> order, GardenQuestSet done, bool skipped = false) {
  GardenRoadmapState s;
  s.loaded = true;
  s.order = std::move(order);
  s.done = std::move(done);
  s.skipped = skipped;
  return s;
}

struct RoadmapPage {
  FakeScheduler time;
  QWidget* content = new QWidget;
  ui::OverlayHost host{content, time};
  AppRouter router{[] { return true; }};

  RoadmapPage() {
    time.install();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router.host());
    router.setAnimationsEnabled(false);
    (void)router.replaceAll(HomeRoute());
    host.resize(900, 800);
    host.show();
  }
  void settle() {
    for (int i = 0; i < 20; ++i) {
      time.flush();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  void advance(Duration d) {
    time.advance(d);
    settle();
  }
  template <class W = QWidget>
  W* find(const QString& id) const {
    return qobject_cast<W*>(ui::findBySemanticsId(const_cast<ui::OverlayHost*>(&host), id));
  }
  QString text(const QString& id) const {
    auto* label = find<QLabel>(id);
    return label ? label->text() : QString();
  }
  std::string route() const { return router.current() ? router.current()->name : ""; }
};

}  // namespace grv::roadmaptest
