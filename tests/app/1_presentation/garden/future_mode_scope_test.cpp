#include <gtest/gtest.h>

#include <QWidget>

#include "app/1_presentation/garden/future_mode_scope.h"

using namespace grv;

TEST(FutureModeScope, LeavingTheFutureModeSwitchesOffTheNearestProviderAndNotifiesItsListeners) {
  QWidget root;
  QWidget* page = new QWidget(&root);
  QWidget* editor = new QWidget(page);
  auto provider = std::make_shared<FutureModeProvider>();
  int notices = 0;
  provider->addListener([&] { ++notices; });
  provideFutureMode(&root, provider);
  EXPECT_EQ(futureModeProviderOf(editor), provider.get());

  leaveFutureMode(editor);  // off already: nothing happens
  EXPECT_EQ(notices, 0);
  provider->toggleFutureMode(true);
  leaveFutureMode(editor);
  EXPECT_FALSE(provider->isFutureMode());
  EXPECT_EQ(notices, 2);

  QWidget stray;  // no provider above it
  leaveFutureMode(&stray);
  EXPECT_EQ(futureModeProviderOf(&stray), nullptr);
}
