// Linkifying user text of 1,000 and 10,000 characters (a biography, a long market description):
// finding and classifying the links alone (LinkifyPieces), and building the whole view with its
// rich text offscreen (LinkifiedTextView). Each text holds a link of each kind about every
// 200 characters.
#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>

#include "app/1_presentation/core/widgets/linkified_text.h"

namespace {

int& linkifyBenchArgc() {
  static int argc = 1;
  return argc;
}

QString linkifyBenchText(int length) {
  static const QString parts[] = {
      "Our forest garden grows apples, hazel and currants under the old walnut. ",
      "Seeds and scions at www.seeds.example.com/list?season=spring, ",
      "questions to anna.gardener@example.org or +49 (0)761 123-4567. ",
      "Mulch twice a year (see shop.example.net/guides/mulch) and water in dry spells. ",
      "Visit https://grovanthel.example.org/publicgarden/42 to see the beds. ",
  };
  QString text;
  for (int i = 0; text.size() < length; ++i) text += parts[i % 5];
  text.truncate(length);
  return text;
}

void LinkifyPieces(benchmark::State& state) {
  const QString text = linkifyBenchText(static_cast<int>(state.range(0)));
  std::size_t links = 0;
  for (auto _ : state) {
    const auto pieces = grv::linkifyPieces(text, true);
    links = pieces.size();
    benchmark::DoNotOptimize(pieces.data());
  }
  state.counters["pieces"] = static_cast<double>(links);
}
BENCHMARK(LinkifyPieces)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void LinkifiedTextView(benchmark::State& state) {
  const QString text = linkifyBenchText(static_cast<int>(state.range(0)));
  grv::LinkifiedTextOptions options;
  options.detectPhones = true;
  for (auto _ : state) {
    grv::LinkifiedText view(text, options);
    view.resize(600, view.heightForWidth(600) > 0 ? view.heightForWidth(600) : 400);
    benchmark::DoNotOptimize(view.sizeHint());
  }
}
BENCHMARK(LinkifiedTextView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(linkifyBenchArgc(), argv);
  (void)grv::linkifyPieces("www.example.org", true);  // the pattern is compiled once, before timing
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
