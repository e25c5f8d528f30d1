// The cloud button and its sheet: what each state shows, the queue list, and that discarding
// the queue deletes nothing without a yes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/1_presentation/core/widgets/sync_status_icon.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/3_domain/repositories/client_record_replay.h"
#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/repositories/outbox_replayer.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/services/connectivity_service.h"
#include "event_loop_support.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"

namespace grv {
namespace {

QString syncIconText(const char* key, std::int64_t count) { return qtr(key, {{"count", std::to_string(count)}}); }

TEST(SyncCloudLook, IconColourTooltipBadgeAndSheetFollowTheFirstRowThatHolds) {
  using Icon = SyncCloudLook::Icon;
  struct Case {
    const char* name;
    bool online;
    SyncStatus status;
    std::int64_t pending;
    Icon icon;
    QColor color;  // invalid: the tertiary colour
    bool spinning;
    const char* tooltip;
    const char* badge;
    const char* description;
    bool syncNow, discard;
  };
  const QColor grey(0x9E9E9E), blue(0x1E88E5), orange(0xF57C00), green(0x43A047);
  for (const Case& c : std::vector<Case>{
           {"up to date", true, SyncStatus::idle, 0, Icon::cloudDone, green, false, "tSYNC_UP_TO_DATE", "",
            "tSYNC_UP_TO_DATE_DESC", false, false},
           {"waiting", true, SyncStatus::idle, 99, Icon::cloudUpload, QColor(), false, "tSYNC_PENDING", "99",
            "tSYNC_PENDING_DESC", true, true},
           {"hundred", true, SyncStatus::idle, 100, Icon::cloudUpload, QColor(), false, "tSYNC_PENDING", "99+",
            "tSYNC_PENDING_DESC", true, true},
           {"offline with queue", false, SyncStatus::idle, 3, Icon::cloudOff, grey, false, "tSYNC_OFFLINE", "3",
            "tSYNC_OFFLINE_WITH_QUEUE", false, true},
           {"offline", false, SyncStatus::error, 0, Icon::cloudOff, grey, false, "tSYNC_OFFLINE", "",
            "tSYNC_OFFLINE_DESC", false, false},
           {"offline while a pass runs", false, SyncStatus::syncing, 1, Icon::cloudOff, grey, true, "tSYNC_OFFLINE", "1",
            "tSYNC_OFFLINE_WITH_QUEUE", false, true},
           {"syncing", true, SyncStatus::syncing, 4, Icon::cloudSync, blue, true, "tSYNC_RUNNING", "4",
            "tSYNC_RUNNING_DESC", false, true},
           {"error wins over the count", true, SyncStatus::error, 0, Icon::cloudOutline, orange, false, "tSYNC_ERROR",
            "", "tSYNC_ERROR_DESC", false, false},
       }) {
    SCOPED_TRACE(c.name);
    const SyncCloudLook look = syncCloudLook(c.online, c.status, c.pending);
    EXPECT_EQ(look.icon, c.icon);
    EXPECT_EQ(look.color, c.color);
    EXPECT_EQ(look.spinning, c.spinning);
    EXPECT_EQ(look.tooltipKey, c.tooltip);
    EXPECT_EQ(look.badge, c.badge);
    const SyncSheetContent sheet = syncSheetContent(c.online, c.status, c.pending);
    EXPECT_EQ(sheet.titleKey, c.tooltip);
    EXPECT_EQ(sheet.descriptionKey, c.description);
    EXPECT_EQ(sheet.syncNow, c.syncNow);
    EXPECT_EQ(sheet.discard, c.discard);
  }
  EXPECT_EQ(syncOperationLabel("addNote").labelKey, "tSYNC_OP_NOTE_ADD");
  EXPECT_EQ(syncOperationLabel("removeGardenPlant").labelKey, "tSYNC_OP_PLANT_REMOVE");
  EXPECT_EQ(syncOperationLabel("updateHighscore").labelKey, "tSYNC_OP_HIGHSCORE");
  EXPECT_EQ(syncOperationLabel("clientUpsert").labelKey, "tSYNC_OP_GENERIC");
  EXPECT_EQ(syncOperationLabel("clientUpsert").symbol, syncOperationLabel("saveBedConfig").symbol);
}

struct SyncIconUser final : CurrentUserId {
  std::string currentUserId() const override { return "u1"; }
};

// The app's connectivity, outbox and replayer over an embedded backend in memory, and the
// button on a page with an overlay host.
struct SyncIconDevice {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend;
  std::shared_ptr<db::LocalDriftDatabase> database;
  std::shared_ptr<OutboxRepository> outbox;
  ServiceLocator locator;
  QWidget* page = new QWidget;
  std::unique_ptr<ui::OverlayHost> host;
  SyncStatusIcon* icon = nullptr;

  explicit SyncIconDevice(bool reachable) {
    time.install();
    backend = EmbeddedBackend::inMemory(time);
    backend->setUnreachable(!reachable);
    database = std::make_shared<db::LocalDriftDatabase>(db::testing::memoryOptions(&time));
    outbox = std::make_shared<OutboxRepository>(database, std::make_shared<SyncIconUser>());
    auto service = ConnectivityService::create(backend, nullptr, time);
    locator.registerSingleton<ConnectivityService>(service);
    locator.registerSingleton<ConnectivityCubit>(std::make_shared<ConnectivityCubit>(nullptr, service));
    locator.registerSingleton<OutboxRepository>(outbox);
    locator.registerSingleton<OutboxReplayer>(std::make_shared<OutboxReplayer>(service, &locator, outbox, time));
    host = std::make_unique<ui::OverlayHost>(page, time);
    host->resize(700, 900);
    auto sources = SyncStatusIcon::fromLocator(locator);
    sources.scheduler = &time;
    icon = new SyncStatusIcon(sources, page);
    settle([&] { return locator.get<ConnectivityService>()->status() != ConnectionStatus::unknown; });
  }
  ~SyncIconDevice() {
    host.reset();
    locator.get<ConnectivityCubit>()->close();
  }
  bool settle(const std::function<bool()>& until, int ms = 5000) {
    return spinUntil(
        [&] {
          time.flush();
          return until();
        },
        ms);
  }
  void enqueue(PendingOperationPtr op) { (void)testing::runTask(outbox->enqueue(std::move(op)), &time); }
  std::size_t queued() { return testing::runTask(outbox->getAll(), &time).value().size(); }
  QWidget* sheet() const { return host->topModal() && host->topModal()->objectName() == "sync.sheet" ? host->topModal() : nullptr; }
  int queueRows() const {
    int rows = 0;
    if (QWidget* s = sheet())
      for (QPushButton* b : s->findChildren<QPushButton*>())
        if (b->objectName().endsWith(".remove")) ++rows;
    return rows;
  }
  QPushButton* button(const QString& id) const { return sheet() ? sheet()->findChild<QPushButton*>(id) : nullptr; }
  QString label(const QString& id) const {
    auto* l = sheet() ? sheet()->findChild<QLabel*>(id) : nullptr;
    return l ? l->text() : QString("<none>");
  }
  void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
};

TEST(SyncStatusIcon, OnlineWithQueuedWritesListsThemRemovesOneAndDiscardsOnlyAfterAYes) {
  SyncIconDevice device(true);
  ASSERT_TRUE(device.locator.get<ConnectivityCubit>()->hasInternetAccess());
  EXPECT_EQ(device.icon->look().icon, SyncCloudLook::Icon::cloudDone);
  EXPECT_EQ(device.icon->toolTip(), syncIconText("tSYNC_UP_TO_DATE", 0));
  device.enqueue(std::make_shared<PendingRemoveGardenOperation>(5));
  device.enqueue(std::make_shared<PendingClientUpsertOperation>("course", "c-1"));
  device.enqueue(std::make_shared<PendingEditGardenPlantOperation>(3));
  ASSERT_TRUE(device.settle([&] { return device.icon->pending() == 3; }));
  EXPECT_EQ(device.icon->look().badge, "3");
  EXPECT_EQ(device.icon->accessibleName(), syncIconText("tSYNC_PENDING", 3));

  device.icon->openSheet();
  ASSERT_NE(device.sheet(), nullptr);
  ASSERT_TRUE(device.settle([&] { return device.queueRows() == 3; }));
  EXPECT_EQ(device.label("sync.sheet.title"), syncIconText("tSYNC_PENDING", 3));
  EXPECT_EQ(device.label("sync.sheet.description"), syncIconText("tSYNC_PENDING_DESC", 3));
  EXPECT_NE(device.button("sync.sheet.refresh"), nullptr);
  EXPECT_NE(device.button("sync.sheet.syncNow"), nullptr);
  EXPECT_NE(device.button("sync.sheet.discard"), nullptr);
  const auto items = testing::runTask(device.outbox->getAll(), &device.time).value();
  const QString client = "sync.sheet.item." + QString::number(items[1].id);
  EXPECT_EQ(device.label(client + ".label"), qtr("tSYNC_OP_GENERIC"));
  EXPECT_EQ(device.label("sync.sheet.item." + QString::number(items[0].id) + ".label"), qtr("tSYNC_OP_GARDEN_DELETE"));

  device.button(client + ".remove")->click();
  ASSERT_TRUE(device.settle([&] { return device.queued() == 2; }));
  ASSERT_TRUE(device.settle([&] {
    device.flushDeletes();
    return device.queueRows() == 2;
  }));

  // Discarding asks first: "Cancel" and a click outside keep every queued write.
  for (const char* answer : {"dialog.confirmDelete.cancel", ""}) {
    SCOPED_TRACE(answer);
    device.button("sync.sheet.discard")->click();
    ASSERT_TRUE(device.settle([&] { return device.host->topModal() && device.host->topModal() != device.sheet(); }));
    QWidget* confirm = device.host->topModal();
    if (*answer) confirm->findChild<QPushButton*>(answer)->click();
    else device.host->closeModal(confirm);
    device.settle([] { return false; }, 300);
    EXPECT_EQ(device.queued(), 2u);
    EXPECT_NE(device.sheet(), nullptr);
  }
  device.button("sync.sheet.discard")->click();
  ASSERT_TRUE(device.settle([&] { return device.host->topModal() && device.host->topModal() != device.sheet(); }));
  device.host->topModal()->findChild<QPushButton*>("dialog.confirmDelete.delete")->click();
  ASSERT_TRUE(device.settle([&] { return device.queued() == 0 && device.host->modalCount() == 0; }));
  ASSERT_TRUE(device.settle([&] { return device.icon->pending() == 0; }));
  EXPECT_EQ(device.icon->look().icon, SyncCloudLook::Icon::cloudDone);
}

// A row that cannot be read and a row no known user queued are listed with why they wait and a
// remove button, so the badge counts only what the sheet lists and every counted row can go.
TEST(SyncStatusIcon, TheSheetListsEveryCountedRowUnreadableAndHeldOnesRemovable) {
  SyncIconDevice device(false);
  device.enqueue(std::make_shared<PendingRemoveGardenOperation>(5));
  auto written = testing::runTask(device.database->connection().write(sqlite::noOwner, [](sqlite::Connection& c) {
    return c.execute("INSERT INTO pending_ops (op_type, payload_json, created_at, user_id) VALUES "
                     "('addNote', '{not json', 1, 'u1'), ('removeGarden', '{\"gardenId\": 6}', 2, ''), "
                     "('removeGarden', '{\"gardenId\": 7}', 3, 'u2')");
  }), &device.time);
  ASSERT_TRUE(written);
  ASSERT_TRUE(device.settle([&] { return device.icon->pending() == 3; }));
  device.icon->openSheet();
  ASSERT_TRUE(device.settle([&] { return device.queueRows() == 3; })) << device.queueRows();
  const auto rows = testing::runTask(device.outbox->listQueued(), &device.time).value();
  ASSERT_EQ(rows.size(), 3u);
  auto item = [](std::int64_t id) { return "sync.sheet.item." + QString::number(id); };
  EXPECT_EQ(device.label(item(rows[0].id) + ".label"), qtr("tSYNC_OP_NOTE_ADD"));
  EXPECT_EQ(device.label(item(rows[0].id) + ".unreadable"), qtr("tSYNC_ITEM_UNREADABLE"));
  EXPECT_EQ(device.label(item(rows[1].id) + ".held"), qtr("tSYNC_ITEM_HELD"));
  EXPECT_EQ(device.label(item(rows[2].id) + ".label"), qtr("tSYNC_OP_GARDEN_DELETE"));
  EXPECT_EQ(device.label(item(rows[2].id) + ".held"), "<none>");

  for (int left = 2; left >= 1; --left) {
    const auto id = testing::runTask(device.outbox->listQueued(), &device.time).value().front().id;
    device.button(item(id) + ".remove")->click();
    ASSERT_TRUE(device.settle([&] { return device.icon->pending() == left; }));
    ASSERT_TRUE(device.settle([&] {
      device.flushDeletes();
      return device.queueRows() == left;
    }));
  }
}

TEST(SyncStatusIcon, OfflineOffersNoSyncAndRefreshTellsWhatTheProbeFound) {
  SyncIconDevice device(false);
  device.enqueue(std::make_shared<PendingRemoveGardenOperation>(5));
  ASSERT_TRUE(device.settle([&] { return device.icon->pending() == 1; }));
  EXPECT_FALSE(device.icon->online());
  EXPECT_EQ(device.icon->look().icon, SyncCloudLook::Icon::cloudOff);

  device.icon->openSheet();
  EXPECT_EQ(device.label("sync.sheet.title"), syncIconText("tSYNC_OFFLINE", 1));
  EXPECT_EQ(device.label("sync.sheet.description"), syncIconText("tSYNC_OFFLINE_WITH_QUEUE", 1));
  EXPECT_EQ(device.button("sync.sheet.syncNow"), nullptr);
  EXPECT_NE(device.button("sync.sheet.discard"), nullptr);

  device.button("sync.sheet.refresh")->click();
  EXPECT_EQ(device.host->modalCount(), 0);
  ASSERT_TRUE(device.settle([&] { return !device.host->snackbarText().isEmpty(); }));
  EXPECT_EQ(device.host->snackbarText(), qtr("tSYNC_OFFLINE_DESC"));

  device.backend->setUnreachable(false);
  device.host->hideSnackbar();
  device.icon->openSheet();
  device.button("sync.sheet.refresh")->click();
  ASSERT_TRUE(device.settle([&] { return device.host->snackbarText() == qtr("tREFRESHED"); }));
  ASSERT_TRUE(device.settle([&] { return device.icon->online(); }));
  EXPECT_EQ(device.icon->look().icon, SyncCloudLook::Icon::cloudUpload);
}

// A replay target that answers only when told to, so that a pass stays running.
class HeldRecordReplay final : public ClientRecordReplay {
 public:
  std::vector<Completion<std::exception_ptr>> waiting;
  void replayUpsert(std::string, std::string, Completion<std::exception_ptr> done) override { waiting.push_back(std::move(done)); }
  void replayDelete(std::string, std::string, Completion<std::exception_ptr> done) override { waiting.push_back(std::move(done)); }
};

TEST(SyncStatusIcon, TurnsOnTheSchedulerWhileAPassRunsAndStopsAfterIt) {
  using namespace std::chrono_literals;
  SyncIconDevice device(true);
  auto records = std::make_shared<HeldRecordReplay>();
  device.locator.registerSingleton<ClientRecordReplay>(records);
  device.enqueue(std::make_shared<PendingClientUpsertOperation>("course", "c-1"));
  bool passEnded = false;
  auto replayer = device.locator.get<OutboxReplayer>();
  spawnFn([replayer, &passEnded]() -> Task<void> {
    co_await replayer->processQueue();
    passEnded = true;
  });
  ASSERT_TRUE(device.settle([&] { return !records->waiting.empty(); }));
  EXPECT_EQ(device.icon->status(), SyncStatus::syncing);
  EXPECT_TRUE(device.icon->look().spinning);
  EXPECT_EQ(device.icon->look().icon, SyncCloudLook::Icon::cloudSync);
  device.icon->openSheet();
  EXPECT_EQ(device.button("sync.sheet.syncNow"), nullptr);  // no second pass while one runs
  device.host->closeModal(device.sheet());
  const QImage still = device.icon->grab().toImage();
  device.time.advance(500ms);  // a quarter turn
  EXPECT_NE(device.icon->grab().toImage(), still);

  records->waiting.front()(nullptr);
  ASSERT_TRUE(device.settle([&] { return passEnded; }));
  EXPECT_EQ(device.icon->status(), SyncStatus::idle);
  EXPECT_FALSE(device.icon->look().spinning);
  ASSERT_TRUE(device.settle([&] { return device.icon->pending() == 0; }));
  const QImage stopped = device.icon->grab().toImage();
  device.time.advance(500ms);
  EXPECT_EQ(device.icon->grab().toImage(), stopped);
}

}  // namespace
}  // namespace grv
