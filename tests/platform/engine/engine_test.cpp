#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/engine/engine_view.h"

using namespace grv;

namespace {
int gCalls = 0;
QWidget* countingEntry(Engine*) {
  ++gCalls;
  return new QWidget();
}
QWidget* nullEntry(Engine*) { return nullptr; }
QWidget* throwingEntry(Engine*) { throw std::runtime_error("no database"); }
}  // namespace

TEST(Engine, TheAppIsStartedOnceAndHostedByTheView) {
  gCalls = 0;
  Engine engine(EngineOptions{.entry = countingEntry});
  EngineView view(engine);
  EXPECT_TRUE(view.start());
  EXPECT_TRUE(view.start());  // no second start
  EXPECT_EQ(gCalls, 1);
  ASSERT_NE(view.rootWidget(), nullptr);
  EXPECT_EQ(view.rootWidget()->parentWidget(), &view);
  EXPECT_TRUE(view.errorText().isEmpty());
  EXPECT_FALSE(engine.startApp());
}

TEST(Engine, AnAppThatCannotStartIsExplainedInTheView) {
  QTemporaryDir dir;
  QString notALibrary = dir.filePath("libApp.so");
  {
    QFile f(notALibrary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a shared library");
  }
  struct Case {
    const char* name;
    EngineOptions options;
    const char* expected;
  };
  const std::vector<Case> cases{
      {"missing file", {.appLibraryPath = dir.filePath("missing/libApp.so")}, "The application library is missing"},
      {"not a library", {.appLibraryPath = notALibrary}, "could not be loaded"},
      {"entry gives nothing", {.entry = nullEntry}, "returned no view"},
      {"entry throws", {.entry = throwingEntry}, "no database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine(c.options);
    EngineView view(engine);
    EXPECT_FALSE(view.start());
    EXPECT_EQ(view.rootWidget(), nullptr);
    EXPECT_TRUE(view.errorText().contains(c.expected)) << view.errorText().toStdString();
  }
  // The default place is the program's folder.
  EXPECT_TRUE(Engine::defaultAppLibraryPath().endsWith("/libApp.so"));
}


TEST(PluginRegistry, KeepsTheOrderAndRefusesANameTwice) {
  LocalBinaryMessenger messenger;
  PluginRegistry registry(messenger);
  auto& b = registry.registrarForPlugin("b");
  registry.registrarForPlugin("a");
  EXPECT_EQ(b.name(), "b");
  EXPECT_EQ(&b.messenger(), &messenger);
  EXPECT_EQ(registry.registeredNames(), (std::vector<std::string>{"b", "a"}));
  EXPECT_THROW(registry.registrarForPlugin("b"), std::logic_error);
}
