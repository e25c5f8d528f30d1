#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/async/async_support.h"
#include "platform/state/bloc.h"

using namespace grv;
using namespace std::chrono_literals;

namespace {

struct Work {
  std::string name;
  Duration takes;
};
struct Fail {
  std::string why;
};
struct Follow {};
using TestEvent = std::variant<Work, Fail, Follow>;

// Each handled Work emits "<name> started", pauses, then emits "<name> done".
class WorkBloc : public Bloc<TestEvent, std::string> {
 public:
  WorkBloc(FakeScheduler& time, EventTransformer transformer, StreamController<int>* feed = nullptr)
      : Bloc(std::string("idle")), time_(time), feed_(feed) {
    on<Work>([this](Work e, Emitter<std::string>& emit) { return work(std::move(e), emit); }, transformer);
    on<Fail>([](Fail e, Emitter<std::string>&) -> Task<void> {
      throw std::runtime_error(e.why);
      co_return;
    });
    on<Follow>([this](const Follow&, Emitter<std::string>& emit) { return follow(emit); }, restartable());
  }
  std::vector<std::string> cancelled;

 private:
  Task<void> work(Work e, Emitter<std::string>& emit) {
    emit(e.name + " started");
    co_await delay(time_, e.takes);
    if (emit.isDone()) cancelled.push_back(e.name);
    emit(e.name + " done");
  }
  Task<void> follow(Emitter<std::string>& emit) {
    co_await emit.forEach<int>(feed_->stream(), [](const int& v) { return "fed " + std::to_string(v); });
    if (!emit.isDone()) emit("feed ended");
  }

  FakeScheduler& time_;
  StreamController<int>* feed_;
};

struct TransformerCase {
  const char* name;
  EventTransformer transformer;
  std::vector<std::string> states;
  std::vector<std::string> cancelled;
};

class Transformers : public ::testing::TestWithParam<TransformerCase> {};

TEST_P(Transformers, DecideHowOverlappingEventsOfOneKindRun) {
  FakeScheduler time;
  auto bloc = std::make_shared<WorkBloc>(time, GetParam().transformer);
  std::vector<std::string> states;
  auto sub = bloc->stream().listen([&](const std::string& s) { states.push_back(s); });
  bloc->add(Work{"a", 30ms});
  time.advance(5ms);
  bloc->add(Work{"b", 10ms});
  bloc->add(Work{"c", 10ms});
  time.advance(1s);
  EXPECT_EQ(states, GetParam().states);
  EXPECT_EQ(bloc->cancelled, GetParam().cancelled);
}

INSTANTIATE_TEST_SUITE_P(
    Bloc, Transformers,
    ::testing::Values(
        TransformerCase{"concurrent", concurrent(),
                        {"a started", "b started", "c started", "b done", "c done", "a done"}, {}},
        TransformerCase{"sequential", sequential(),
                        {"a started", "a done", "b started", "b done", "c started", "c done"}, {}},
        TransformerCase{"droppable", droppable(), {"a started", "a done"}, {}},
        TransformerCase{"restartable", restartable(), {"a started", "b started", "c started", "c done"}, {"b", "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bloc, CloseEndsHandlersAndQueuedEventsAndRefusesNewEvents) {
  FakeScheduler time;
  auto bloc = std::make_shared<WorkBloc>(time, sequential());
  std::vector<std::string> states;
  bool done = false;
  auto sub = bloc->stream().listen([&](const std::string& s) { states.push_back(s); }, {}, [&] { done = true; });
  bloc->add(Work{"a", 10ms});
  bloc->add(Work{"b", 10ms});  // queued behind a
  bloc->close();
  EXPECT_TRUE(done);
  EXPECT_THROW(bloc->add(Work{"c", 0ms}), StreamStateError);
  time.advance(1s);  // a wakes up to a done emitter; b never starts
  EXPECT_EQ(states, std::vector<std::string>{"a started"});
  EXPECT_EQ(bloc->cancelled, std::vector<std::string>{"a"});
}

TEST(Bloc, ASharedOwnedBlocLivesUntilItsHandlersReturn) {
  FakeScheduler time;
  auto bloc = std::make_shared<WorkBloc>(time, concurrent());
  std::weak_ptr<WorkBloc> weak = bloc;
  std::vector<std::string> states;
  auto sub = bloc->stream().listen([&](const std::string& s) { states.push_back(s); });
  bloc->add(Work{"a", 10ms});
  bloc.reset();  // the last owner lets go while the handler waits
  EXPECT_FALSE(weak.expired());
  time.advance(1s);  // the handler resumes, touches the bloc's members and emits, then it goes
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(states, (std::vector<std::string>{"a started", "a done"}));
  EXPECT_FALSE(sub.isActive());  // the state stream ended with the bloc
}

// Adds its first event in the constructor, as a bloc that loads at once does.
class StartingBloc : public WorkBloc {
 public:
  explicit StartingBloc(FakeScheduler& time) : WorkBloc(time, concurrent()) { add(Work{"start", 10ms}); }
};

TEST(Bloc, EventsAddedInTheConstructorWaitForTheSharedOwnerAndHoldTheBloc) {
  FakeScheduler time;
  time.install();
  auto bloc = std::make_shared<StartingBloc>(time);
  std::weak_ptr<StartingBloc> weak = bloc;
  std::vector<std::string> states;
  auto sub = bloc->stream().listen([&](const std::string& s) { states.push_back(s); });
  EXPECT_TRUE(states.empty());  // nothing ran inside the constructor
  bloc->add(Work{"next", 20ms});  // the constructor's event goes first
  EXPECT_EQ(states, (std::vector<std::string>{"start started", "next started"}));
  bloc.reset();
  EXPECT_FALSE(weak.expired());  // both handlers hold the bloc while they wait
  time.advance(1s);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(states, (std::vector<std::string>{"start started", "next started", "start done", "next done"}));

  auto alone = std::make_shared<StartingBloc>(time);  // nothing else added: it starts on the next turn
  std::weak_ptr<StartingBloc> aloneWeak = alone;
  alone.reset();
  time.advance(1s);
  EXPECT_TRUE(aloneWeak.expired());
}

TEST(Bloc, ABlocWithoutASharedOwnerRefusesItsEvents) {
  FakeScheduler time;
  time.install();
  test::CapturedFailures failures;
  WorkBloc bloc(time, concurrent());
  bloc.add(Work{"a", 0ms});
  time.advance(1s);
  EXPECT_EQ(bloc.state(), "idle");
  ASSERT_EQ(failures.messages.size(), 1u);
  EXPECT_NE(failures.messages[0].find("std::make_shared"), std::string::npos) << failures.messages[0];
}

TEST(Bloc, HandlerFailuresAndMisuseAreReported) {
  FakeScheduler time;
  test::CapturedFailures failures;
  auto bloc = std::make_shared<WorkBloc>(time, concurrent());
  bloc->add(Fail{"disk full"});
  ASSERT_EQ(failures.messages.size(), 1u);
  EXPECT_NE(failures.messages[0].find("WorkBloc"), std::string::npos);
  EXPECT_NE(failures.messages[0].find("disk full"), std::string::npos);
  bloc->add(Work{"after failure", 0ms});  // the bloc goes on
  time.flush();
  EXPECT_EQ(bloc->state(), "after failure done");

  EXPECT_THROW(bloc->on<Work>([](const Work&, Emitter<std::string>&) -> Task<void> { co_return; }), std::logic_error);
  auto bare = std::make_shared<Bloc<TestEvent, int>>(0);
  EXPECT_THROW(bare->add(Work{}), std::logic_error);
}

TEST(Emitter, ForEachFollowsAStreamUntilItEndsOrTheHandlerIsReplaced) {
  FakeScheduler time;
  StreamController<int> feed(true);
  auto bloc = std::make_shared<WorkBloc>(time, concurrent(), &feed);
  std::vector<std::string> states;
  auto sub = bloc->stream().listen([&](const std::string& s) { states.push_back(s); });
  bloc->add(Follow{});
  feed.add(1);
  bloc->add(Follow{});  // restartable: the first follower is done, only the second one emits
  feed.add(2);
  EXPECT_EQ(feed.listenerCount(), 1u);
  feed.close();
  EXPECT_EQ(states, (std::vector<std::string>{"fed 1", "fed 2", "feed ended"}));
}

TEST(Emitter, EachEndedOnEachWaitTakesItsWakeCallbackAway) {
  FakeScheduler time;
  auto state = std::make_shared<detail::EmitterState<std::string>>();
  Emitter<std::string> emit(state);
  int seen = 0;
  for (int round = 0; round < 3; ++round) {
    StreamController<int> feed(true);
    auto follow = emit.onEach<int>(feed.stream(), [&seen](const int&) { ++seen; });
    EXPECT_EQ(state->onDone.size(), 1u);
    feed.add(round);
    feed.close();
    time.flush();
    QCoro::waitFor(std::move(follow));
    EXPECT_TRUE(state->onDone.empty()) << "round " << round;
  }
  EXPECT_EQ(seen, 3);

  StreamController<int> open(true);
  auto waiting = emit.onEach<int>(open.stream(), [](const int&) {});
  state->finish();  // the work ended: the wait ends with it
  QCoro::waitFor(std::move(waiting));
  EXPECT_EQ(open.listenerCount(), 0u);
}

}  // namespace
