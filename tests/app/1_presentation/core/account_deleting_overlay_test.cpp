// The account deletion overlay lies over its page exactly while a deletion runs, covers it at
// every size and keeps every pointer away from what lies beneath.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "app/1_presentation/core/widgets/account_deleting_overlay.h"
#include "app/2_application/auth/auth_bloc.h"
#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/ui/semantics.h"

namespace grv {
namespace {

void turnLoop(FakeScheduler& time) {
  for (int i = 0; i < 10; ++i) {
    time.flush();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST(AccountDeletingOverlay, CoversThePageExactlyWhileTheDeletionRunsAndTakesEveryClick) {
  FakeScheduler time;
  StreamController<AuthBlocState> states(true);
  auto page = std::make_unique<QWidget>();
  page->resize(800, 600);
  auto* button = new QPushButton("Garden", page.get());
  button->setGeometry(350, 280, 100, 40);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  page->show();
  AccountDeletingOverlay::follow(page.get(), AuthStateAuthenticated{}, states.stream(), time);
  auto overlay = [&page] { return ui::findBySemanticsId(page.get(), "account-deleting.overlay"); };
  EXPECT_EQ(overlay(), nullptr);

  states.add(AuthStateInProgress{});
  turnLoop(time);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->geometry(), page->rect());
  page->resize(1000, 700);
  turnLoop(time);
  EXPECT_EQ(overlay()->geometry(), QRect(0, 0, 1000, 700));
  QWidget* hit = page->childAt(button->geometry().center());
  EXPECT_TRUE(hit == overlay() || overlay()->isAncestorOf(hit)) << "the button beneath is reachable";
  const QPointF at = QPointF(button->geometry().center());
  QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(overlay(), &press);
  QApplication::sendEvent(overlay(), &release);
  EXPECT_EQ(clicks, 0);

  states.add(AuthStateError{});  // the deletion was refused: the page is usable again
  turnLoop(time);
  EXPECT_EQ(overlay(), nullptr);
  states.add(AuthStateInProgress{});
  turnLoop(time);
  EXPECT_NE(overlay(), nullptr);
  states.add(AuthStateUnauthenticated{});
  turnLoop(time);
  EXPECT_EQ(overlay(), nullptr);

  page.reset();  // the watch ends with its page
  states.add(AuthStateInProgress{});
  turnLoop(time);
}

}  // namespace
}  // namespace grv
