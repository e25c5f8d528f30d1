// The fallback for a page body in an unexpected state: a connection check for 2 s, then the
// explanation with restart and quit; a view closed within the 2 s leaves no timer behind.
#include <gtest/gtest.h>

#include <QPushButton>

#include "app/1_presentation/core/widgets/error_fallback_view.h"
#include "platform/async/scheduler.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

TEST(ErrorFallbackView, OffersItsWaysOutAfterTwoSeconds) {
  FakeScheduler time;
  int restarts = 0;
  int quits = 0;
  ErrorFallbackView view(time, nullptr, [&restarts] { ++restarts; }, [&quits] { ++quits; });
  view.resize(600, 800);
  view.show();
  auto* actions = view.findChild<QWidget*>("error.fallback.actions");
  ASSERT_NE(actions, nullptr);
  time.advance(1999ms);
  EXPECT_FALSE(view.showsActions());
  EXPECT_FALSE(actions->isVisible());
  time.advance(1ms);
  EXPECT_TRUE(view.showsActions());
  EXPECT_TRUE(actions->isVisible());

  view.findChild<QPushButton*>("error.fallback.restart")->click();
  EXPECT_EQ(restarts, 1);
  view.findChild<QPushButton*>("error.fallback.exit")->click();
  EXPECT_EQ(quits, 1);
}

TEST(ErrorFallbackView, ClosedWithinTheWaitLeavesNoTimer) {
  FakeScheduler time;
  auto view = std::make_unique<ErrorFallbackView>(time, nullptr, [] {}, [] {});
  time.advance(1s);
  view.reset();
  EXPECT_EQ(time.pendingCount(), 0u);
  time.advance(2s);  // nothing runs for the view that is gone
}

}  // namespace
}  // namespace grv
