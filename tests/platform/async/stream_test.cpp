#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/async_support.h"
#include "platform/async/stream.h"

using namespace grv;
using namespace std::chrono_literals;

namespace {

// What one listener saw, as text: values, "E:<message>" for errors, "done".
struct Recorder {
  std::vector<std::string> seen;
  Sink<int> sink() {
    return Sink<int>{[this](const int& v) { seen.push_back(std::to_string(v)); },
                     [this](std::exception_ptr e) { seen.push_back("E:" + describeException(e)); },
                     [this] { seen.push_back("done"); }};
  }
};
using Seen = std::vector<std::string>;

TEST(SingleSubscription, BuffersUntilTheListenerComesAndRefusesASecondOne) {
  StreamController<int> c;
  c.add(1);
  c.addError(std::make_exception_ptr(std::runtime_error("boom")));
  c.add(2);
  c.close();
  EXPECT_THROW(c.add(3), StreamStateError);
  Recorder r;
  auto sub = c.stream().listen(r.sink());
  EXPECT_EQ(r.seen, (Seen{"1", "E:boom", "2", "done"}));
  EXPECT_FALSE(sub.isActive());
  Recorder second;
  EXPECT_THROW(c.stream().listen(second.sink()), StreamStateError);
}

TEST(SingleSubscription, EventsAfterTheListenerLeftAreDroppedAndItCannotComeBack) {
  StreamController<int> c;
  Recorder r;
  auto sub = c.stream().listen(r.sink());
  c.add(1);
  sub.cancel();
  c.add(2);
  EXPECT_EQ(r.seen, Seen{"1"});
  EXPECT_THROW(c.stream().listen(r.sink()), StreamStateError);
}

TEST(SingleSubscription, EventsAddedDuringTheReplayComeAfterTheBufferedOnes) {
  StreamController<int> c;
  c.add(1);
  c.add(2);
  std::vector<int> got;
  auto sub = c.stream().listen([&](const int& v) {
    got.push_back(v);
    if (v == 1) c.add(3);
  });
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

TEST(SingleSubscription, EventsTheListenHookAddsComeAfterTheBufferedOnes) {
  StreamController<int> c;
  c.add(1);
  c.add(2);
  c.setOnListen([&] {
    c.add(3);
    c.close();
  });
  Recorder r;
  auto sub = c.stream().listen(r.sink());
  EXPECT_EQ(r.seen, (Seen{"1", "2", "3", "done"}));
}

TEST(Broadcast, DeliversOnlyToListenersPresentAndEndsThemAll) {
  StreamController<int> c(true);
  c.add(0);  // nobody listens: gone
  Recorder a, b;
  auto subA = c.stream().listen(a.sink());
  c.add(1);
  auto subB = c.stream().listen(b.sink());
  c.add(2);
  subA.cancel();
  c.add(3);
  EXPECT_EQ(c.listenerCount(), 1u);
  c.close();
  c.close();
  EXPECT_EQ(a.seen, (Seen{"1", "2"}));
  EXPECT_EQ(b.seen, (Seen{"2", "3", "done"}));
  Recorder late;
  auto subLate = c.stream().listen(late.sink());
  EXPECT_EQ(late.seen, Seen{"done"});
  EXPECT_FALSE(subLate.isActive());
}

TEST(Broadcast, ListenAndCancelHooksFollowTheFirstAndLastListener) {
  StreamController<int> c(true);
  std::vector<std::string> hooks;
  c.setOnListen([&] { hooks.push_back("listen"); });
  c.setOnCancel([&] { hooks.push_back("cancel"); });
  {
    auto a = c.stream().listen([](const int&) {});
    auto b = c.stream().listen([](const int&) {});
  }
  auto d = c.stream().listen([](const int&) {});
  EXPECT_EQ(hooks, (std::vector<std::string>{"listen", "cancel", "listen"}));
}

// Reentrancy: a listener that adds, cancels or throws during a delivery must not reorder or
// lose events for the others.
TEST(Broadcast, ReentrantAddIsQueuedSoEveryListenerSeesTheSameOrder) {
  StreamController<int> c(true);
  Recorder first, second;
  auto s1 = c.stream().listen([&](const int& v) {
    first.seen.push_back(std::to_string(v));
    if (v == 1) c.add(2);
  });
  auto s2 = c.stream().listen(second.sink());
  c.add(1);
  c.add(3);
  EXPECT_EQ(first.seen, (Seen{"1", "2", "3"}));
  EXPECT_EQ(second.seen, (Seen{"1", "2", "3"}));
}

TEST(Broadcast, CancellingOrThrowingDuringDeliveryAffectsOnlyThatListener) {
  test::CapturedFailures failures;
  StreamController<int> c(true);
  Recorder a, b, late;
  Subscription subB, subLate;
  auto subA = c.stream().listen([&](const int& v) {
    a.seen.push_back(std::to_string(v));
    subB.cancel();                                               // another listener leaves
    if (!subLate.isActive()) subLate = c.stream().listen(late.sink());  // one joins
    if (v == 1) throw std::runtime_error("listener failed");
  });
  subB = c.stream().listen(b.sink());
  auto selfCancelling = std::make_shared<Subscription>();
  int selfSeen = 0;
  *selfCancelling = c.stream().listen([&, selfCancelling](const int&) {
    ++selfSeen;
    selfCancelling->cancel();
  });
  c.add(1);
  c.add(2);
  EXPECT_EQ(a.seen, (Seen{"1", "2"}));
  EXPECT_TRUE(b.seen.empty());
  EXPECT_EQ(late.seen, Seen{"2"});  // joined during the first event: gets the next one
  EXPECT_EQ(selfSeen, 1);
  ASSERT_EQ(failures.messages.size(), 1u);
  EXPECT_NE(failures.messages[0].find("listener failed"), std::string::npos);
}

TEST(Broadcast, ControllerDroppedByAListenerDuringDeliveryIsSafe) {
  auto c = std::make_unique<StreamController<int>>(true);
  std::vector<int> got;
  auto s1 = c->stream().listen([&](const int& v) {
    got.push_back(v);
    c.reset();
  });
  auto s2 = c->stream().listen([&](const int& v) { got.push_back(v * 10); });
  c->add(1);
  EXPECT_EQ(got, (std::vector<int>{1, 10}));
}

TEST(Broadcast, CloseDuringDeliveryComesAfterEventsAlreadyQueued) {
  StreamController<int> c(true);
  Recorder r;
  auto s1 = c.stream().listen([&](const int& v) {
    if (v == 1) {
      c.add(2);
      c.close();
    }
  });
  auto s2 = c.stream().listen(r.sink());
  c.add(1);
  EXPECT_EQ(r.seen, (Seen{"1", "2", "done"}));
}

TEST(StreamOperators, MapWhereDistinctPerListener) {
  StreamController<int> c(true);
  auto derived = c.stream().where([](int v) { return v >= 0; }).distinct().map([](int v) { return "v" + std::to_string(v); });
  EXPECT_TRUE(derived.isBroadcast());
  std::vector<std::string> a, b;
  auto sa = derived.listen([&](const std::string& s) { a.push_back(s); });
  for (int v : {1, 1, -1, 1, 2, 2, 1}) c.add(v);
  auto sb = derived.listen([&](const std::string& s) { b.push_back(s); });
  c.add(1);
  EXPECT_EQ(a, (std::vector<std::string>{"v1", "v2", "v1"}));  // 1 after 1: skipped
  EXPECT_EQ(b, std::vector<std::string>{"v1"});                  // its own history
}

TEST(StreamOperators, AThrowingFunctionBecomesAnErrorEvent) {
  StreamController<int> c(true);
  Recorder r;
  auto sub = c.stream()
                 .map([](int v) {
                   if (v == 0) throw std::invalid_argument("zero");
                   return 10 / v;
                 })
                 .listen(r.sink());
  c.add(5);
  c.add(0);
  c.add(2);
  EXPECT_EQ(r.seen, (Seen{"2", "E:zero", "5"}));
}

TEST(Debounce, DeliversAfterQuietTimeFlushesOnDoneAndForgetsOnCancel) {
  FakeScheduler time;
  StreamController<int> c(true);
  Recorder r;
  auto sub = c.stream().debounce(time, 600ms).listen(r.sink());
  c.add(1);
  time.advance(500ms);
  c.add(2);  // restarts the quiet time
  time.advance(500ms);
  EXPECT_TRUE(r.seen.empty());
  time.advance(100ms);
  EXPECT_EQ(r.seen, Seen{"2"});
  c.add(3);
  c.addError(std::make_exception_ptr(std::runtime_error("e")));  // errors are not held back
  EXPECT_EQ(r.seen, (Seen{"2", "E:e"}));
  c.add(4);
  c.close();  // the pending value comes before done
  EXPECT_EQ(r.seen, (Seen{"2", "E:e", "4", "done"}));
  EXPECT_FALSE(sub.isActive());

  StreamController<int> c2(true);
  Recorder r2;
  auto sub2 = c2.stream().debounce(time, 600ms).listen(r2.sink());
  c2.add(1);
  sub2.cancel();
  time.advance(1s);
  EXPECT_TRUE(r2.seen.empty());
  EXPECT_EQ(time.pendingCount(), 0u);
}

TEST(First, GivesTheFirstValueTheErrorOrNoElement) {
  FakeScheduler time;
  StreamController<int> c(true);
  std::optional<int> got;
  spawnFn([&]() -> Task<void> { got = co_await c.stream().first(); });
  EXPECT_FALSE(got);
  c.add(7);
  c.add(8);
  EXPECT_EQ(got, 7);
  EXPECT_EQ(c.listenerCount(), 0u);  // first() let go of the stream

  StreamController<int> buffered;
  buffered.add(5);
  spawnFn([&]() -> Task<void> { got = co_await buffered.stream().first(); });
  EXPECT_EQ(got, 5);

  std::vector<std::string> errors;
  auto expectError = [&](StreamController<int>& ctl) {
    spawnFn([&]() -> Task<void> {
      try {
        co_await ctl.stream().first();
      } catch (const std::exception& e) {
        errors.push_back(e.what());
      }
    });
  };
  StreamController<int> failing(true), empty(true);
  expectError(failing);
  expectError(empty);
  failing.addError(std::make_exception_ptr(std::runtime_error("offline")));
  empty.close();
  EXPECT_EQ(errors, (std::vector<std::string>{"offline", "No element"}));
}

TEST(First, EndsWithAnErrorWhenTheControllerIsDestroyedWithoutClose) {
  FakeScheduler time;
  time.install();
  for (bool broadcast : {false, true}) {
    SCOPED_TRACE(broadcast ? "broadcast" : "single subscription");
    auto c = std::make_unique<StreamController<int>>(broadcast);
    std::optional<std::string> outcome;
    spawnFn([&]() -> Task<void> {
      try {
        co_await c->stream().first();
        outcome = "a value";
      } catch (const StreamStateError& e) {
        outcome = e.what();
      }
    });
    c.reset();
    EXPECT_FALSE(outcome);  // not from inside the controller's destructor
    time.flush();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->rfind("No element", 0), 0u) << *outcome;
  }
}

TEST(ValueNotifier, AnnouncesChangesOnlyInOrderEvenWhenSetFromAListener) {
  ValueNotifier<int> n(0);
  std::vector<int> first, second;
  auto s1 = n.addListener([&](const int& v) {
    first.push_back(v);
    if (v == 1) n.setValue(2);
  });
  auto s2 = n.addListener([&](const int& v) { second.push_back(v); });
  n.setValue(0);
  n.setValue(1);
  n.setValue(2);
  n.notify();
  EXPECT_EQ(n.value(), 2);
  EXPECT_EQ(first, (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(second, (std::vector<int>{1, 2, 2}));
}

TEST(AsyncMap, MapsOneValueAtATimeInArrivalOrderAndGoesOnAfterAFailure) {
  FakeScheduler time;
  StreamController<int> c(true);
  Recorder r;
  int running = 0, mostAtOnce = 0;
  // A mapping that takes longer for smaller values: only a serial map keeps the order.
  auto slowDouble = [&](const int& v) -> Task<int> {
    mostAtOnce = std::max(mostAtOnce, ++running);
    co_await delay(time, std::chrono::milliseconds(100 - v * 10));
    --running;
    if (v == 3) throw std::runtime_error("three");
    co_return v * 2;
  };
  auto sub = c.stream().asyncMap(slowDouble).listen(r.sink());
  c.add(1);
  c.add(2);
  c.add(3);
  c.add(4);
  c.close();
  EXPECT_TRUE(r.seen.empty());
  time.advance(1s);
  EXPECT_EQ(r.seen, (Seen{"2", "4", "E:three", "8", "done"}));
  EXPECT_EQ(mostAtOnce, 1);
  EXPECT_FALSE(sub.isActive());
}

TEST(AsyncMap, CancelDropsTheResultUnderWayAndTheValuesWaiting) {
  FakeScheduler time;
  StreamController<int> c(true);
  Recorder r;
  int started = 0;
  auto slow = [&](const int& v) -> Task<int> {
    ++started;
    co_await delay(time, 100ms);
    co_return v;
  };
  auto sub = c.stream().asyncMap(slow).listen(r.sink());
  c.add(1);
  c.add(2);
  sub.cancel();
  c.add(3);
  time.advance(1s);
  EXPECT_TRUE(r.seen.empty());
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(c.hasListener());
}

}  // namespace
