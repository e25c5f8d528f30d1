#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/state/cubit.h"

using namespace grv;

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
