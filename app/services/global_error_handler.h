#pragma once
// GlobalErrorHandler: receives every error that no other code caught, drops or softens known
// noise, reports the rest through the logger (error and fatal records, which the release logger
// turns into "log_error" and "log_fatal" events) and trips the crash screen when fatal errors
// pile up, when the graphics context is lost a second time, or when a page-sized part of the
// interface fails to build.
//
// Entry paths (install() connects the first three; the start-up routes its own failures to
// report()):
//   framework  Qt's critical and fatal messages (qCritical/qFatal), and failures of building a
//              view that a page factory hands to reportBuildFailure();
//   platform   failures escaping tasks started without waiting (the async layer's handler);
//   zone       report(): failures of the start-up and of the application's own guarded code, and
//              exceptions that escape to std::terminate.
//
// One handler per process. Everything runs on the event loop; `crash` and `graphicsLossCount`
// tell their listeners synchronously.
#include <QSize>

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/log/logger.h"
#include "platform/time/date_time.h"

class QWidget;

namespace grv {

// Why the crash screen is shown.
struct CrashInfo {
  DateTime time;              // when the crash screen was tripped
  int fatalCount = 0;         // fatal hits held then
  bool graphicsContextLost = false;
  bool operator==(const CrashInfo&) const = default;
};

class GlobalErrorHandler {
 public:
  using ScreenNameFn = std::function<std::optional<std::string>()>;
  // True when the device is online, false when not, nothing when unknown.
  using OnlineProbe = std::function<std::optional<bool>()>;

  static constexpr const char* kFrameworkSource = "UI framework error";
  static constexpr const char* kPlatformSource = "Unhandled async error";
  static constexpr const char* kZoneSource = "Uncaught error";

  // Fixed values.
  static constexpr Duration kFatalWindow = std::chrono::seconds(30);
  static constexpr int kDistinctFatalsToTrip = 3;
  static constexpr int kSameFatalToTrip = 60;
  static constexpr Duration kDedupWindow = std::chrono::seconds(1);
  static constexpr Duration kAssetDedupWindow = std::chrono::seconds(600);
  static constexpr Duration kAssetStormWindow = std::chrono::seconds(600);
  static constexpr std::size_t kMaxAssetPaths = 200;
  static constexpr std::size_t kMaxDedupKeys = 64;
  static constexpr std::size_t kKeyLength = 120;

  // The logger and scheduler default to the process ones; `online` defaults to "unknown"
  // (which counts as online).
  explicit GlobalErrorHandler(ScreenNameFn screenName, Logger* log = nullptr, Scheduler* sched = nullptr,
                              OnlineProbe online = {});
  ~GlobalErrorHandler();
  GlobalErrorHandler(const GlobalErrorHandler&) = delete;
  GlobalErrorHandler& operator=(const GlobalErrorHandler&) = delete;

  // Connects the process-wide hooks (async failures, Qt critical/fatal messages, terminate).
  // The destructor restores the hooks it replaced.
  void install();
  void uninstall();
  bool isInstalled() const { return installed_; }
  // The handler installed on the process hooks (none before the start-up installs one).
  static GlobalErrorHandler* installedInstance();

  // Zone path.
  void report(std::exception_ptr error, std::optional<std::string> stack = std::nullopt);
  void report(std::string_view errorText, std::optional<std::string> stack = std::nullopt,
              std::string_view typeName = "std::exception");
  // Platform path (a failure that escaped a task).
  void reportPlatform(std::exception_ptr error, std::optional<std::string> stack = std::nullopt);
  // Framework path. `library` names the part of the framework that reports (an image loader
  // passes kImageService).
  void reportFramework(std::string_view library, std::string_view message, std::optional<std::string> stack,
                       std::string_view typeName = "std::exception");
  static constexpr const char* kImageService = "image resource service";

  // A view failed to build. Reports it on the framework path and returns the widget to show in
  // its place: an empty widget that fills the space for a page-sized failure (which trips the
  // crash screen once per signature), else a small inline warning panel.
  QWidget* reportBuildFailure(std::string_view message, std::optional<std::string> stack, QSize available,
                              std::optional<QSize> screen, QWidget* parent = nullptr);
  // The small warning panel shown in place of a part that failed to build.
  static QWidget* inlinePlaceholder(QWidget* parent = nullptr);
  // Page-sized: both bounds finite (positive) and, when a screen size is known, at least 0.8 of
  // its width and 0.6 of its height.
  static bool isPageSized(QSize available, std::optional<QSize> screen);

  // Clears the crash state (the crash screen calls it before it restarts the view tree).
  void reset();

  // " [screen=<name>]", "unknown" when no name is known.
  std::string screenTag() const;
  // The message, with the error's type and "no stack" added when it says too little.
  std::string withSparseContext(std::string_view message, const std::optional<std::string>& stack,
                                std::string_view typeName) const;

  static bool isGraphicsContextLoss(std::string_view text);
  static bool isImageServiceFetchFailure(std::optional<std::string_view> library, std::string_view message);

  // The text of an exception with its type: "<type>: <what()>".
  static std::string describe(std::exception_ptr error, std::string* typeName = nullptr);

  ValueNotifier<std::optional<CrashInfo>>& crash() { return crash_; }
  ValueNotifier<int>& graphicsLossCount() { return graphicsLossCount_; }

 private:
  struct FatalHit {
    DateTime time;
    std::string signature;
  };

  void record(std::string message, const std::optional<std::string>& stack, std::string_view source);
  std::optional<std::string> collapseAssetStorm(std::string message);
  std::optional<std::string> dedupSuffix(const std::string& message);
  void registerFatal(const std::string& message, const std::optional<std::string>& stack);
  void onGraphicsLoss(const std::string& message);
  void escalatePageFailure(const std::string& message, const std::optional<std::string>& stack);
  void trip(const std::string& text, std::optional<std::string> error, std::optional<std::string> stack,
            int fatalCount, bool graphicsLost);
  void diagnostic(std::string_view source, std::string_view what, std::string_view message,
                  std::string_view suffix = {});
  bool isLikelyOffline() const;
  std::optional<Duration> sinceGraphicsLoss() const;
  DateTime now() const { return scheduler_->now(); }

  ScreenNameFn screenName_;
  Logger* log_;
  Scheduler* scheduler_;
  OnlineProbe online_;

  ValueNotifier<std::optional<CrashInfo>> crash_{std::nullopt};
  ValueNotifier<int> graphicsLossCount_{0};
  std::optional<DateTime> lastGraphicsLoss_;
  std::deque<FatalHit> fatalHits_;
  std::set<std::string> escalated_;
  std::map<std::string, DateTime> dedupTimes_;
  std::map<std::string, int> dedupCounts_;
  std::vector<std::string> assetPaths_;  // insertion order
  int assetErrorCount_ = 0;
  int countAtLastSummary_ = 0;
  std::optional<DateTime> assetWindowStart_;

  bool installed_ = false;
  bool inRecord_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for work posted to a later turn
};

// Helpers shared with the release logger.
namespace error_text {
// The first line of the stack that, trimmed, begins with "#".
std::optional<std::string> firstFrame(const std::optional<std::string>& stack);
// A stack line that names our own code.
bool isOwnCodeFrame(std::string_view line);
}  // namespace error_text

}  // namespace grv
