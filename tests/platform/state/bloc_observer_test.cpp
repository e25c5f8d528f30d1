#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/async/async_support.h"
#include "platform/state/bloc.h"
#include "platform/state/cubit.h"

using namespace grv;

namespace {

struct Increment {
  int by = 1;
};
struct Reset {};
using CounterEvent = std::variant<Increment, Reset>;

class CounterBloc : public Bloc<CounterEvent, int> {
 public:
  CounterBloc() : Bloc(0) {
    on<Increment>([this](Increment e, Emitter<int>& emit) -> Task<void> {
      if (e.by < 0) throw std::invalid_argument("negative step");
      emit(state() + e.by);
      co_return;
    });
    on<Reset>([](const Reset&, Emitter<int>& emit) -> Task<void> {
      emit(0);
      co_return;
    });
  }
};

class NameCubit : public Cubit<std::string> {
 public:
  NameCubit() : Cubit(std::string("")) {}
};

// Writes each hook as one line: "<hook> <holder>#<id> ...".
class RecordingObserver : public BlocObserver {
 public:
  explicit RecordingObserver(std::string tag) : tag_(std::move(tag)) {}
  std::vector<std::string> lines;
  void onCreate(const StateHolderBase& h) override { lines.push_back(tag_ + "create #" + std::to_string(h.id())); }
  void onEvent(const StateHolderBase& h, const ValueRef& e) override {
    std::string detail = e.typeName();
    if (auto* inc = e.as<Increment>()) detail += " by " + std::to_string(inc->by);
    lines.push_back(tag_ + "event " + name(h) + " " + detail);
  }
  void onChange(const StateHolderBase& h, const ValueRef& current, const ValueRef& next) override {
    std::string detail;
    if (current.as<int>()) detail = std::to_string(*current.as<int>()) + "->" + std::to_string(*next.as<int>());
    if (current.as<std::string>()) detail = "'" + *current.as<std::string>() + "'->'" + *next.as<std::string>() + "'";
    lines.push_back(tag_ + "change " + name(h) + " " + detail);
  }
  void onError(const StateHolderBase& h, std::exception_ptr e) override {
    lines.push_back(tag_ + "error " + name(h) + " " + describeException(e));
  }
  void onClose(const StateHolderBase& h) override { lines.push_back(tag_ + "close " + name(h)); }

 private:
  static std::string name(const StateHolderBase& h) {
    auto n = h.typeName();
    return n.substr(n.rfind("::") + 2) + "#" + std::to_string(h.id());
  }
  std::string tag_;
};

TEST(BlocObserver, SeesEveryHolderThroughTheBaseTypeAndCanBeChained) {
  test::CapturedFailures failures;
  auto a = std::make_shared<RecordingObserver>("");
  auto b = std::make_shared<RecordingObserver>("b:");
  auto previous = setBlocObserver(std::make_shared<CompositeBlocObserver>(std::vector<std::shared_ptr<BlocObserver>>{a, b}));
  {
    auto bloc = std::make_shared<CounterBloc>();
    NameCubit cubit;
    const auto bid = std::to_string(bloc->id()), cid = std::to_string(cubit.id());
    EXPECT_NE(bid, cid);
    bloc->add(Increment{2});
    bloc->add(Reset{});
    bloc->add(Increment{-1});
    cubit.emit("Ana");
    bloc->close();
    EXPECT_EQ(a->lines, (std::vector<std::string>{
                            "create #" + bid,
                            "create #" + cid,
                            "event CounterBloc#" + bid + " (anonymous namespace)::Increment by 2",
                            "change CounterBloc#" + bid + " 0->2",
                            "event CounterBloc#" + bid + " (anonymous namespace)::Reset",
                            "change CounterBloc#" + bid + " 2->0",
                            "event CounterBloc#" + bid + " (anonymous namespace)::Increment by -1",
                            "error CounterBloc#" + bid + " negative step",
                            "change NameCubit#" + cid + " ''->'Ana'",
                            "close CounterBloc#" + bid,
                        }));
    EXPECT_EQ(b->lines.size(), a->lines.size());
    EXPECT_EQ(b->lines.front(), "b:create #" + bid);
  }
  EXPECT_EQ(a->lines.back().rfind("close ", 0), 0u);  // the cubit closed by its destructor
  EXPECT_EQ(failures.messages.size(), 1u);             // the failure still reached the handler
  setBlocObserver(previous);
}

}  // namespace
