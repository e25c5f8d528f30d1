// What online-only parts of the screens show while offline.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "app/1_presentation/core/connectivity/offline_views.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/services/connectivity_service.h"
#include "event_loop_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"

namespace grv {
namespace {

TEST(OfflinePlaceholder, ShowsTheGivenMessageOrTheGenericOneInBothForms) {
  struct Case {
    const char* key;
    bool compact;
    const char* shown;
    bool titled;
  };
  for (const Case& c : std::vector<Case>{{"", false, "tOFFLINE_GENERIC", true},
                                         {"tOFFLINE_NO_COMMENTS", false, "tOFFLINE_NO_COMMENTS", true},
                                         {"tFORUM_OFFLINE", true, "tFORUM_OFFLINE", false}}) {
    SCOPED_TRACE(c.shown);
    OfflinePlaceholder placeholder(c.key, c.compact);
    EXPECT_EQ(placeholder.message(), qtr(c.shown));
    EXPECT_EQ(placeholder.findChild<QLabel*>("offline.placeholder.message")->text(), qtr(c.shown));
    EXPECT_EQ(placeholder.findChild<QLabel*>("offline.placeholder.title") != nullptr, c.titled);
  }
}

TEST(OnlineOnlyWrap, OfflineTheControlIsDimmedTakesNoInputAndATapSaysWhy) {
  FakeScheduler time;
  auto backend = std::shared_ptr<EmbeddedBackend>(EmbeddedBackend::inMemory(time));
  backend->setUnreachable(true);
  auto service = ConnectivityService::create(backend, nullptr, time);
  auto cubit = std::make_shared<ConnectivityCubit>(nullptr, service);
  auto* page = new QWidget;
  ui::OverlayHost host(page, time);
  host.resize(400, 300);
  auto* ask = new QPushButton("Ask the assistant");
  auto* wrap = new OnlineOnlyWrap(ask, cubit, page);
  wrap->resize(200, 40);
  ASSERT_TRUE(spinUntil([&] { return service->status() == ConnectionStatus::offline; }));
  EXPECT_TRUE(wrap->isDisabledOverlayShown());
  EXPECT_TRUE(ask->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_NE(ask->graphicsEffect(), nullptr);

  auto* why = wrap->findChild<QWidget*>("onlineOnly.why");
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(why, &press);
  QCoreApplication::sendEvent(why, &release);
  EXPECT_TRUE(host.snackbarText().endsWith(qtr("tFEATURE_NEEDS_INTERNET")));

  backend->setUnreachable(false);
  ASSERT_TRUE(spinUntil([&] {
    (void)service->probe();
    return cubit->hasInternetAccess();
  }));
  EXPECT_FALSE(wrap->isDisabledOverlayShown());
  EXPECT_FALSE(ask->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(ask->graphicsEffect(), nullptr);
  cubit->close();
}

TEST(ShowOfflineSnackbar, ReplacesTheShownBarAndItsRetryRunsTheCallback) {
  FakeScheduler time;
  auto* page = new QWidget;
  ui::OverlayHost host(page, time);
  host.showSnackbar("Saved");
  int retries = 0;
  showOfflineSnackbar(page, [&] { ++retries; });
  EXPECT_EQ(host.snackbarText(), qtr("tNO_INTERNET"));
  auto* retry = host.snackbarWidget()->findChild<QPushButton*>();
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->text(), qtr("tRETRY"));
  retry->click();
  EXPECT_EQ(retries, 1);
}

}  // namespace
}  // namespace grv
