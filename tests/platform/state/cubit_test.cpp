#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/async/async_support.h"
#include "platform/state/cubit.h"

using namespace grv;
using namespace std::chrono_literals;

namespace {

struct Counter {
  int value = 0;
  bool loading = false;
  bool operator==(const Counter&) const = default;
};

class CounterCubit : public Cubit<Counter> {
 public:
  CounterCubit() : Cubit(Counter{}) {}
  void increment() { emit(Counter{state().value + 1, false}); }
  std::vector<std::string> changes;

 protected:
  void onChange(const Counter& current, const Counter& next) override {
    changes.push_back(std::to_string(current.value) + "->" + std::to_string(next.value));
  }
};

// Loads through launch(): waits, touches its members, then emits.
class LoadingCubit : public Cubit<Counter> {
 public:
  explicit LoadingCubit(FakeScheduler& time, bool loadAtOnce = false) : Cubit(Counter{}), time_(time) {
    if (loadAtOnce) load(10ms);
  }
  void load(Duration takes) {
    emit(Counter{state().value, true});
    launch([this, takes](Emitter<Counter>& emit) -> Task<void> {
      co_await delay(time_, takes);
      ++loads;
      emit(Counter{state().value + 1, false});
    });
  }
  int loads = 0;

 private:
  FakeScheduler& time_;
};

TEST(Cubit, LaunchedWorkHoldsTheCubitUntilItReturnsAndItsEmitsAfterCloseAreDropped) {
  FakeScheduler time;
  test::CapturedFailures failures;
  auto cubit = std::make_shared<LoadingCubit>(time);
  std::weak_ptr<LoadingCubit> weak = cubit;
  std::vector<Counter> seen;
  auto sub = cubit->stream().listen([&](const Counter& c) { seen.push_back(c); });
  cubit->load(10ms);
  cubit.reset();  // the last owner lets go while the work waits
  EXPECT_FALSE(weak.expired());
  time.advance(1s);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(seen, (std::vector<Counter>{{0, true}, {1, false}}));

  auto closing = std::make_shared<LoadingCubit>(time);
  closing->load(10ms);
  closing->close();
  time.advance(1s);  // the work runs on; its emit is dropped instead of throwing
  EXPECT_EQ(closing->loads, 1);
  EXPECT_EQ(closing->state(), (Counter{0, true}));
  EXPECT_THROW(closing->load(10ms), StreamStateError);
  EXPECT_TRUE(failures.messages.empty());
}

TEST(Cubit, WorkLaunchedBeforeASharedOwnerExistsWaitsForItOrIsRefused) {
  FakeScheduler time;
  time.install();
  test::CapturedFailures failures;
  auto cubit = std::make_shared<LoadingCubit>(time, true);  // launches in its constructor
  std::weak_ptr<LoadingCubit> weak = cubit;
  cubit.reset();
  time.advance(1s);  // it started on the next turn, holding the cubit, and ended
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(failures.messages.empty());

  LoadingCubit stackOwned(time);
  stackOwned.load(10ms);
  time.advance(1s);
  EXPECT_EQ(stackOwned.loads, 0);
  ASSERT_EQ(failures.messages.size(), 1u);
  EXPECT_NE(failures.messages[0].find("std::make_shared"), std::string::npos) << failures.messages[0];
}

TEST(Cubit, EmitsChangedStatesInOrderAndSkipsEqualOnes) {
  CounterCubit cubit;
  std::vector<int> seen;
  bool done = false;
  auto sub = cubit.stream().listen([&](const Counter& c) { seen.push_back(c.value); }, {}, [&] { done = true; });
  cubit.emit(Counter{0, false});  // the first emit goes out even when equal to the initial state
  cubit.emit(Counter{0, false});  // equal to the current one: not again
  cubit.increment();
  cubit.increment();
  cubit.emit(Counter{2, false});
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(cubit.state().value, 2);
  EXPECT_EQ(cubit.changes, (std::vector<std::string>{"0->0", "0->1", "1->2"}));

  EXPECT_FALSE(cubit.isClosed());
  cubit.close();
  cubit.close();
  EXPECT_TRUE(cubit.isClosed());
  EXPECT_TRUE(done);
  EXPECT_THROW(cubit.increment(), StreamStateError);
  EXPECT_EQ(cubit.state().value, 2);
}

TEST(Cubit, ListenersSeeEveryStateInOrderWhenOneEmitsFromItsCallback) {
  CounterCubit cubit;
  std::vector<int> first, second, stateSeenBySecond;
  auto s1 = cubit.stream().listen([&](const Counter& c) {
    first.push_back(c.value);
    if (c.value == 1) cubit.increment();  // reacts to a state with a new one
  });
  auto s2 = cubit.stream().listen([&](const Counter& c) {
    second.push_back(c.value);
    stateSeenBySecond.push_back(cubit.state().value);
  });
  cubit.increment();
  EXPECT_EQ(first, (std::vector<int>{1, 2}));
  EXPECT_EQ(second, (std::vector<int>{1, 2}));
  EXPECT_EQ(stateSeenBySecond, (std::vector<int>{2, 2}));  // state() is already the newest
}

TEST(Cubit, StatesWithoutEqualityAreAlwaysEmitted) {
  struct Opaque {
    int v;
  };
  Cubit<Opaque> cubit(Opaque{1});
  int count = 0;
  auto sub = cubit.stream().listen([&](const Opaque&) { ++count; });
  cubit.emit(Opaque{1});
  cubit.emit(Opaque{1});
  EXPECT_EQ(count, 2);
}

}  // namespace
