// The asset bundle that catches empty asset paths: each request fails, and each screen and call
// site is logged once for the process.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/diagnostic_asset_bundle.h"
#include "diagnostics_support.h"
#include "platform/async/scheduler.h"
#include "platform/backend/backend_test_support.h"
#include "platform/log/logger.h"

namespace grv {
namespace {

using testing_support::RecordingSink;

// An inner bundle that answers every key with the key itself.
class EchoAssetBundle final : public AssetBundle {
 public:
  int calls = 0;
  Task<QByteArray> load(std::string key) override {
    ++calls;
    co_return QByteArray::fromStdString(key);
  }
  Task<QByteArray> loadBuffer(std::string key) override {
    ++calls;
    co_return QByteArray::fromStdString(key);
  }
  std::string toString() const override { return "EchoAssetBundle"; }
};

// What one request gave: its text, or the failure's text.
std::string requestAsset(FakeScheduler& time, AssetBundle& bundle, const std::string& method, std::string key) {
  try {
    if (method == "load") return testing::runTask(bundle.load(std::move(key)), &time).toStdString();
    if (method == "loadBuffer") return testing::runTask(bundle.loadBuffer(std::move(key)), &time).toStdString();
    return testing::runTask(bundle.loadString(std::move(key)), &time);
  } catch (const EmptyAssetKeyError& e) {
    return std::string("failed: ") + e.what();
  }
}

TEST(DiagnosticAssetBundle, AnEmptyPathFailsEveryTimeAndIsLoggedOncePerScreenAndCallSite) {
  FakeScheduler time;
  EchoAssetBundle inner;
  std::optional<std::string> screen = "GardenDetailPage";
  bool providerFails = false;
  DiagnosticAssetBundle bundle(inner, [&]() -> std::optional<std::string> {
    if (providerFails) throw std::runtime_error("no screen tracker");
    return screen;
  });
  auto lines = std::make_shared<RecordingSink>(true);
  logger().addSink(lines);

  EXPECT_EQ(bundle.toString(), "DiagnosticAssetBundle(EchoAssetBundle)");
  EXPECT_EQ(requestAsset(time, bundle, "load", "assets/images/logo.png"), "assets/images/logo.png");
  EXPECT_EQ(inner.calls, 1);

  struct Case {
    const char* title;
    const char* method;
    std::optional<std::string> screen;
    bool providerFails;
    bool logged;  // a new report line
    const char* screenInError;
  };
  const Case cases[] = {
      {"first from this screen", "load", "GardenDetailPage", false, true, "GardenDetailPage"},
      {"again from the same screen and call site", "load", "GardenDetailPage", false, false, ""},
      {"another screen", "load", "SearchPage", false, true, "SearchPage"},
      {"no screen yet", "load", std::nullopt, false, true, "unknown"},
      {"a provider that fails counts as no screen", "load", "ignored", true, false, ""},
      {"the buffer read: another call site", "loadBuffer", "SearchPage", false, true, "SearchPage"},
      {"the text read goes through load", "loadString", "TextPage", false, true, "TextPage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    screen = c.screen;
    providerFails = c.providerFails;
    const std::size_t before = lines->records.size();
    const std::string method = std::string(c.method) == "loadString" ? "load" : c.method;
    EXPECT_EQ(requestAsset(time, bundle, c.method, ""),
              "failed: Empty asset key requested via AssetBundle." + method +
                  ".\nAn asset path resolved to the empty string. Route the call site through safeAssetImage() or "
                  "guard the value before building the path.");
    ASSERT_EQ(lines->records.size(), before + (c.logged ? 1 : 0));
    if (!c.logged) continue;
    const LogRecord& report = lines->records.back();
    EXPECT_EQ(report.level, LogLevel::error);
    EXPECT_EQ(report.message,
              "Empty asset key requested via AssetBundle." + method + " — a widget passed \"\" as an asset path");
    EXPECT_EQ(report.error.value_or(""), std::string("Unable to load asset: \"\" (caught by DiagnosticAssetBundle, screen=") +
                                             c.screenInError + ")");
    EXPECT_FALSE(report.stackTrace.value_or("").empty());
  }
  EXPECT_EQ(inner.calls, 1);  // an empty key never reaches the inner bundle
  logger().removeSink(lines);
}

}  // namespace
}  // namespace grv
