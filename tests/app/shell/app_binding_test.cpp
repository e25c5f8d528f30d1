#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/grovanthel_binding.h"
#include "platform/async/completer.h"
#include "shell_services_support.h"

using namespace grv;
using namespace std::chrono_literals;

namespace {

void press(QWidget* target) {
  const QPointF pos(5, 5);
  QMouseEvent event(QEvent::MouseButtonPress, pos, target->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

struct BindingFixture {
  FakeScheduler time;
  GrovanthelBinding binding{*QCoreApplication::instance(), time};
  int quits = 0;
  BindingFixture() { binding.setQuitFunction([this] { ++quits; }); }
  ~BindingFixture() { GrovanthelBinding::setBeforeExitCallback({}); }
};

class RefusesToClose : public QWidget {
 protected:
  void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

}  // namespace

TEST(AppBinding, PointerEventsWaitForTheFirstLayoutOfARegisteredView) {
  BindingFixture f;
  QWidget root;
  auto* button = new QPushButton("Go", &root);
  new QVBoxLayout(&root);
  root.layout()->addWidget(button);
  f.binding.registerView(&root);

  press(button);
  EXPECT_FALSE(button->isDown()) << "a hit before the layout reaches nothing";
  EXPECT_FALSE(f.binding.viewIsLaidOut(&root));

  root.resize(200, 100);
  root.show();
  EXPECT_TRUE(f.binding.viewIsLaidOut(&root));
  press(button);
  EXPECT_TRUE(button->isDown());

  // A window that is not a registered view is not affected.
  QPushButton loose("Loose");
  press(&loose);
  EXPECT_TRUE(loose.isDown());
}

TEST(AppBinding, AnApprovedQuitRunsTheBeforeExitCallbackOnceAndWaitsAtMostTwoSeconds) {
  BindingFixture f;
  int calls = 0;
  Completer<int> never;  // the callback never completes
  GrovanthelBinding::setBeforeExitCallback([&]() -> Task<void> {
    ++calls;
    co_await never.future();
  });

  QEvent quit(QEvent::Quit);
  EXPECT_TRUE(QCoreApplication::sendEvent(QCoreApplication::instance(), &quit)) << "the first quit is held back";
  EXPECT_TRUE(f.binding.beforeExitStarted());
  EXPECT_FALSE(f.binding.handleRequestAppExit()) << "a second request while waiting is held too";
  EXPECT_EQ(calls, 1);

  f.time.advance(1900ms);
  EXPECT_EQ(f.quits, 0);
  f.time.advance(100ms);
  EXPECT_EQ(f.quits, 1) << "the quit goes on after 2 s";
  EXPECT_TRUE(f.binding.beforeExitDone());

  EXPECT_TRUE(f.binding.handleRequestAppExit());
  EXPECT_EQ(calls, 1);
}

TEST(AppBinding, AFastOrFailingCallbackLetsTheQuitGoOnAtOnce) {
  {
    BindingFixture f;
    bool ran = false;
    GrovanthelBinding::setBeforeExitCallback([&]() -> Task<void> {
      ran = true;
      co_return;
    });
    EXPECT_TRUE(f.binding.handleRequestAppExit());
    EXPECT_TRUE(ran);
    EXPECT_EQ(f.quits, 0) << "nothing to ask again: the quit was never held";
  }
  {
    BindingFixture f;
    GrovanthelBinding::setBeforeExitCallback([]() -> Task<void> { throw std::runtime_error("disk gone"); co_return; });
    EXPECT_TRUE(f.binding.handleRequestAppExit());
    EXPECT_TRUE(f.binding.beforeExitDone());
  }
}

TEST(AppBinding, AQuitThatAWindowRefusesRunsNothing) {
  BindingFixture f;
  int calls = 0;
  GrovanthelBinding::setBeforeExitCallback([&]() -> Task<void> {
    ++calls;
    co_return;
  });
  RefusesToClose window;
  window.resize(100, 100);
  window.show();
  EXPECT_TRUE(f.binding.handleRequestAppExit()) << "the standard handling sees the refusal";
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(f.binding.beforeExitStarted());
  window.hide();
}
