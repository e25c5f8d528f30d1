// The sync button and the offline preparation through the app's registrations: the locator's
// holders and services, a new preparation service per dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "app/1_presentation/core/widgets/offline_prepare_dialog.h"
#include "app/1_presentation/core/widgets/sync_status_icon.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/datasources/note_local_data_source.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/4_infrastructure/repositories/pending_operations.h"
#include "app/services/connectivity_service.h"
#include "app/1_presentation/core/app_theme.h"
#include "platform/i18n/translations.h"
#include "platform/secrets/file_secret_store.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "shell_services_support.h"

using namespace grv;
using shelltest::drive;

namespace {

struct SyncAndOfflineApp : shelltest::RegisteredApp {
  SyncAndOfflineApp() : RegisteredApp([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); }) {
    drive(time, backend->auth().signUp("offline@example.org", "secret-1"));
    EXPECT_TRUE(drive(time, locator.get<ConnectivityService>()->probe()));
    for (int turn = 0; turn < 20; ++turn) shelltest::settle(time);
  }
  // Saves what the page shows below $GROVANTHEL_TEST_OUTPUT/sync.
  static void keepPicture(QWidget* page, const QString& name) {
    const QByteArray folder = qgetenv("GROVANTHEL_TEST_OUTPUT");
    if (folder.isEmpty()) return;
    const QString dir = QString::fromUtf8(folder) + "/sync";
    QDir().mkpath(dir);
    EXPECT_TRUE(page->grab().toImage().save(dir + "/" + name + ".png"));
  }
  bool settle(const std::function<bool()>& until) {
    QElapsedTimer waited;
    waited.start();
    while (!until() && waited.elapsed() < 5000) {
      shelltest::settle(time);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // closed panels go
    }
    return until();
  }
};

}  // namespace

TEST(SyncAndOfflineRegistration, TheButtonFollowsTheAppsOutboxAndEachDialogGetsItsOwnService) {
  SyncAndOfflineApp app;
  EXPECT_NE(app.locator.get<OfflinePrepareService>(), app.locator.get<OfflinePrepareService>());

  auto* page = new QWidget;
  ui::OverlayHost host(page, app.time);
  auto sources = SyncStatusIcon::fromLocator(app.locator);
  sources.scheduler = &app.time;
  auto* icon = new SyncStatusIcon(sources, page);
  ASSERT_TRUE(app.settle([&] { return icon->online(); }));
  EXPECT_EQ(icon->look().icon, SyncCloudLook::Icon::cloudDone);
  (void)drive(app.time, app.locator.get<OutboxRepository>()->enqueue(std::make_shared<PendingRemoveGardenOperation>(12)));
  ASSERT_TRUE(app.settle([&] { return icon->pending() == 1; }));
  EXPECT_EQ(icon->look().badge, "1");

  auto dialogSources = OfflinePrepareDialog::fromLocator(app.locator);
  dialogSources.scheduler = &app.time;
  bool closed = false;
  spawnFn([&]() -> Task<void> {
    co_await showOfflinePrepareDialog(page, "41", dialogSources);
    closed = true;
  });
  ASSERT_TRUE(app.settle([&] { return host.topModal() && host.topModal()->findChild<QLabel*>("offlinePrepare.nothing"); }));
  ASSERT_TRUE(app.settle([&] { return host.topModal()->findChild<QPushButton*>("offlinePrepare.done") != nullptr; }));
  host.topModal()->findChild<QPushButton*>("offlinePrepare.done")->click();
  ASSERT_TRUE(app.settle([&] { return closed; }));
}

TEST(SyncAndOfflineRegistration, TheSheetAndTheOfflineDialogDrawnInTheLightTheme) {
  auto* qapp = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(qapp, nullptr);
  const QPalette paletteBefore = qapp->palette();
  const QString sheetBefore = qapp->styleSheet();
  ui::applyTheme(*qapp, AppThemes::lightTheme());
  ASSERT_TRUE(translations().loadFromAssets("en").has_value());
  {
    SyncAndOfflineApp app;
    auto outbox = app.locator.get<OutboxRepository>();
    (void)drive(app.time, outbox->enqueue(std::make_shared<PendingRemoveGardenOperation>(12)));
    (void)drive(app.time, outbox->enqueue(std::make_shared<PendingClientUpsertOperation>("course", "c-1")));
    (void)drive(app.time, outbox->enqueue(std::make_shared<PendingEditGardenPlantOperation>(4)));
    auto* content = new QWidget;
    ui::OverlayHost host(content, app.time);
    auto sources = SyncStatusIcon::fromLocator(app.locator);
    sources.scheduler = &app.time;
    auto* icon = new SyncStatusIcon(sources, content);
    icon->move(360, 8);
    host.resize(420, 820);
    host.show();
    ASSERT_TRUE(app.settle([&] { return icon->pending() == 3; }));
    SyncAndOfflineApp::keepPicture(&host, "sync_button_pending");
    icon->openSheet();
    ASSERT_TRUE(app.settle([&] { return host.topModal() && host.topModal()->findChildren<QPushButton*>().size() >= 6; }));
    QCoreApplication::processEvents();
    SyncAndOfflineApp::keepPicture(&host, "sync_sheet_queue");
    host.closeModal(host.topModal());

    // Two photos of a garden's note that only the backend lists (never uploaded: both fail).
    const std::string user = app.locator.get<CurrentUserId>()->currentUserId();
    ASSERT_FALSE(user.empty());
    Note note;
    note.id = "n-41";
    note.userId = user;
    note.title = "Pond";
    note.gardenId = "41";
    note.createdAt = DateTime::utc(2026, 5, 1);
    ASSERT_TRUE(drive(app.time, app.locator.get<NoteLocalDataSource>()->upsertNote(note, true)));
    for (const char* id : {"ph-1", "ph-2"}) {
      NotePhoto photo;
      photo.id = id;
      photo.noteId = note.id;
      photo.userId = user;
      photo.photoPath = user + "/" + id + ".jpg";
      photo.uploadTime = DateTime::utc(2026, 5, 2);
      ASSERT_TRUE(drive(app.time, app.locator.get<NotePhotoLocalDataSource>()->upsertPhoto(photo, true, std::nullopt,
                                                                                           photo.photoPath)));
    }
    auto dialogSources = OfflinePrepareDialog::fromLocator(app.locator);
    dialogSources.scheduler = &app.time;
    bool closed = false;
    spawnFn([&]() -> Task<void> {
      co_await showOfflinePrepareDialog(content, "41", dialogSources);
      closed = true;
    });
    auto button = [&](const char* id) { return host.topModal() ? host.topModal()->findChild<QPushButton*>(id) : nullptr; };
    ASSERT_TRUE(app.settle([&] { return button("offlinePrepare.start") != nullptr; }));
    QCoreApplication::processEvents();
    SyncAndOfflineApp::keepPicture(&host, "offline_prepare_ready");
    button("offlinePrepare.start")->click();
    ASSERT_TRUE(app.settle([&] { return button("offlinePrepare.done") != nullptr; }));
    QCoreApplication::processEvents();
    SyncAndOfflineApp::keepPicture(&host, "offline_prepare_partial");
    auto* result = host.topModal()->findChild<QLabel*>("offlinePrepare.result");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text(), qtr("tPREPARE_OFFLINE_PARTIAL", {{"done", "0"}, {"failed", "2"}, {"size", "0 B"}}));
    button("offlinePrepare.done")->click();
    ASSERT_TRUE(app.settle([&] { return closed; }));
  }
  qapp->setStyleSheet(sheetBefore);
  qapp->setPalette(paletteBefore);
}

// A write an earlier version queued without its user goes, through the app's registrations, to the
// account whose session was kept when the program started, not to the account that signs in next.
TEST(SyncAndOfflineRegistration, AWriteOfAnEarlierVersionGoesToTheAccountKeptAtTheStart) {
  QTemporaryDir secrets;
  auto store = std::make_shared<FileSecretStore>(secrets.filePath("secrets.json").toStdString());
  const Json kept = {{"access_token", "t"}, {"refresh_token", "r"}, {"expires_at", 0}, {"user", {{"id", "kept-user"}}}};
  ASSERT_TRUE(grv::testing::run(store->write(kBackendSessionSecret, kept.dump())));
  EmbeddedOptions options;
  options.auth.sessionStore = store;
  shelltest::RegisteredApp app([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); }, options);
  drive(app.time, app.backend->auth().initialize());  // the start-up's restore (the kept session has run out)
  auto written = drive(app.time, app.locator.get<db::LocalDriftDatabase>()->connection().write(sqlite::noOwner, [](sqlite::Connection& c) {
    return c.execute("INSERT INTO pending_ops (op_type, payload_json, created_at) VALUES ('removeGarden', '{\"gardenId\": 9}', 1)");
  }));
  ASSERT_TRUE(written);
  drive(app.time, app.backend->auth().signUp("next@example.org", "secret-1"));
  for (int turn = 0; turn < 20; ++turn) shelltest::settle(app.time);

  auto outbox = app.locator.get<OutboxRepository>();
  EXPECT_TRUE(drive(app.time, outbox->listQueued()).value().empty());
  EXPECT_TRUE(drive(app.time, outbox->getAll()).value().empty());
  auto owner = drive(app.time, app.locator.get<db::LocalDriftDatabase>()->connection().read(sqlite::noOwner, [](sqlite::Connection& c) {
    return c.selectOne("SELECT user_id FROM pending_ops");
  }));
  ASSERT_TRUE(owner && *owner);
  EXPECT_EQ((*owner)->get<std::string>(std::size_t{0}).value_or(""), "kept-user");
}
