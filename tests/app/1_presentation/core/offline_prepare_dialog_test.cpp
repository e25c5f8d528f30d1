// The offline preparation dialog: counting, a run with a failing photo, nothing to do, and a
// cancel that stops the download before its next photo.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "app/1_presentation/core/widgets/offline_prepare_dialog.h"
#include "app/4_infrastructure/services/offline_prepare_support.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"

namespace grv {
namespace {

using offlinetest::offlineReply;

// The dialog opened on a page of the device, with the service from a locator set up as the
// app's is: the note photo store and a new service per request.
struct OfflinePrepareScreen {
  offlinetest::OfflinePrepareDevice device;
  ServiceLocator locator;
  QWidget* page = new QWidget;
  ui::OverlayHost host{page, device.time};
  bool closed = false;

  OfflinePrepareScreen() {
    locator.registerSingleton<NotePhotoLocalDataSource>(device.photos);
    locator.registerFactory<OfflinePrepareService>([this] {
      return std::make_shared<OfflinePrepareService>(device.photos, device.backend, device.http,
                                                     std::filesystem::path(device.documents.path().toStdString()));
    });
    host.resize(600, 800);
  }
  void open() {
    auto sources = OfflinePrepareDialog::fromLocator(locator);
    sources.scheduler = &device.time;
    spawnFn([this, sources]() -> Task<void> {
      co_await showOfflinePrepareDialog(page, "7", sources);
      closed = true;
    });
    QCoreApplication::processEvents();
  }
  OfflinePrepareDialog* dialog() const { return dynamic_cast<OfflinePrepareDialog*>(host.topModal()); }
  QPushButton* button(const char* id) const { return dialog() ? dialog()->findChild<QPushButton*>(id) : nullptr; }
  QString text(const char* id) const {
    auto* label = dialog() ? dialog()->findChild<QLabel*>(id) : nullptr;
    return label ? label->text() : QString();
  }
  bool settle(const std::function<bool()>& until, int ms = 5000) {
    return device.spin(
        [&] {
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
          return until();
        },
        ms);
  }
};

TEST(OfflinePrepareDialog, FourPhotosWithOneFailureEndWithAFullBarAndThePartialResult) {
  OfflinePrepareScreen screen;
  const std::string u = screen.device.user->id;
  const std::string photo(512, 'x');
  screen.device.addPhoto("p1", u + "/p1.jpg", offlineReply(photo));
  screen.device.addPhoto("p2", u + "/p2.jpg", testing::LocalServer::reply(500, "down"));
  screen.device.addPhoto("p3", u + "/p3.jpg", offlineReply(photo));
  screen.device.addPhoto("p4", u + "/p4.jpg", offlineReply(photo));
  screen.open();
  ASSERT_NE(screen.dialog(), nullptr);
  ASSERT_TRUE(screen.settle([&] { return screen.button("offlinePrepare.start") != nullptr; }));
  EXPECT_EQ(screen.dialog()->neededCount(), 4);
  EXPECT_EQ(screen.text("offlinePrepare.progress"),
            qtr("tPREPARE_OFFLINE_PROGRESS", {{"done", "0"}, {"total", "4"}, {"size", "0 B"}}));

  screen.button("offlinePrepare.start")->click();
  ASSERT_TRUE(screen.settle([&] { return screen.dialog()->finished(); }));
  EXPECT_EQ(screen.dialog()->progress(), (OfflinePrepareProgress{4, 3, 1, 1536}));
  ASSERT_TRUE(screen.settle([&] { return screen.button("offlinePrepare.done") != nullptr; }));
  EXPECT_EQ(screen.dialog()->findChild<QProgressBar*>("offlinePrepare.bar")->value(), 1000);
  EXPECT_EQ(screen.text("offlinePrepare.progress"),
            qtr("tPREPARE_OFFLINE_PROGRESS", {{"done", "3"}, {"total", "4"}, {"size", "1.5 KB"}}));
  EXPECT_EQ(screen.text("offlinePrepare.result"),
            qtr("tPREPARE_OFFLINE_PARTIAL", {{"done", "3"}, {"failed", "1"}, {"size", "1.5 KB"}}));
  EXPECT_TRUE(screen.dialog()->findChild<QLabel*>("offlinePrepare.result")->styleSheet().contains("#f57c00"));
  EXPECT_EQ(screen.button("offlinePrepare.cancel"), nullptr);

  screen.button("offlinePrepare.done")->click();
  ASSERT_TRUE(screen.settle([&] { return screen.closed; }));
  EXPECT_EQ(screen.host.modalCount(), 0);
}

TEST(OfflinePrepareDialog, AGardenWhosePhotosAreAllHereOffersOnlyDone) {
  OfflinePrepareScreen screen;
  screen.device.addPhoto("kept", screen.device.user->id + "/kept.jpg", offlineReply("A"));
  ASSERT_TRUE(offlinetest::await(screen.device.photos->setLocalPath("kept", "/elsewhere/kept.jpg")));
  screen.open();
  ASSERT_TRUE(screen.settle([&] { return !screen.dialog()->checking(); }));
  EXPECT_EQ(screen.text("offlinePrepare.nothing"), qtr("tPREPARE_OFFLINE_NOTHING"));
  EXPECT_EQ(screen.button("offlinePrepare.start"), nullptr);
  ASSERT_TRUE(screen.settle([&] { return screen.button("offlinePrepare.done") != nullptr; }));
  screen.button("offlinePrepare.done")->click();
  ASSERT_TRUE(screen.settle([&] { return screen.closed; }));
}

TEST(OfflinePrepareDialog, CancelDuringARunStopsBeforeTheNextPhotoAndKeepsWhatArrived) {
  using namespace std::chrono_literals;
  OfflinePrepareScreen screen;
  const std::string u = screen.device.user->id;
  screen.device.addPhoto("p1", u + "/p1.jpg", offlineReply("1111"));
  screen.device.addPhoto("p2", u + "/p2.jpg", std::nullopt);  // still downloading when cancelled
  screen.device.addPhoto("p3", u + "/p3.jpg", offlineReply("3333"));
  screen.open();
  ASSERT_TRUE(screen.settle([&] { return screen.button("offlinePrepare.start") != nullptr; }));
  screen.button("offlinePrepare.start")->click();
  ASSERT_TRUE(screen.settle([&] { return screen.device.server.received.size() == 2 && screen.dialog()->progress(); }));
  ASSERT_TRUE(screen.settle([&] { return screen.button("offlinePrepare.cancel") != nullptr; }));
  screen.button("offlinePrepare.cancel")->click();
  ASSERT_TRUE(screen.settle([&] { return screen.closed; }));
  screen.device.time.advance(15s);  // the photo under way gives up
  screen.settle([] { return false; }, 300);
  EXPECT_EQ(screen.device.server.received.size(), 2u);
  EXPECT_TRUE(screen.device.localPath("p1").has_value());
  EXPECT_FALSE(screen.device.localPath("p3").has_value());
}

}  // namespace
}  // namespace grv
