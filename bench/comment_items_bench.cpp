// Building comment items, each with three replies, offscreen: what a plant's comment tab costs
// when it shows a page of comments.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include "app/1_presentation/core/comments/comment_item.h"
#include "app/2_application/comments/comment_bloc.h"
#include "app/2_application/comments/comment_likes_cubit.h"
#include "platform/async/scheduler.h"
#include "tests/app/comment_test_support.h"

namespace {

using namespace grv;

void BM_BuildCommentItemsWithThreeReplies(benchmark::State& state) {
  FakeScheduler time;
  time.install();
  const int count = static_cast<int>(state.range(0));
  auto store = std::make_shared<commenttest::MemoryCommentStore>();
  for (int i = 0; i < count; ++i) {
    store->top.push_back(commenttest::commentFixture(i + 1, "ann"));
    for (int r = 0; r < 3; ++r) store->replies.push_back(commenttest::commentFixture(10'000 + i * 3 + r, "ben", i + 1));
  }
  auto bloc = std::make_shared<CommentBloc>(store, nullptr);
  bloc->add(LoadComments{1, true});
  for (int i = 0; i < 20; ++i) {
    time.flush();
    QCoreApplication::processEvents();
  }
  auto likes = std::make_shared<CommentLikesCubit>(std::make_shared<commenttest::WaitingLikeStore>(),
                                                   std::make_shared<commenttest::FixedViewer>());
  CommentViewDeps deps;
  deps.comments = bloc;
  deps.likes = likes;
  deps.viewerId = []() -> std::optional<std::string> { return std::string("me"); };
  for (auto _ : state) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    for (int i = 0; i < count; ++i) column->addWidget(new CommentItem(store->top[static_cast<std::size_t>(i)], deps, list));
    list->resize(560, 800);
    list->adjustSize();
    benchmark::DoNotOptimize(list->sizeHint());
    // Taking the list down is not part of building it (the loop's posted layout requests first).
    state.PauseTiming();
    QCoreApplication::processEvents();
    delete list;
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  bloc->close();
  likes->close();
  time.runAll();
  installScheduler(nullptr);
}
BENCHMARK(BM_BuildCommentItemsWithThreeReplies)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
