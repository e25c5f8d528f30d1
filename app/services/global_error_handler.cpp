#include "app/services/global_error_handler.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QThread>
#include <QWidget>
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <regex>

#include "app/utils/error_markers.h"
#include "app/utils/network_error_classifier.h"

namespace grv {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string trimmed(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::string firstChars(std::string_view text, std::size_t n) { return std::string(text.substr(0, n)); }

bool hasStack(const std::optional<std::string>& stack) { return stack && !trimmed(*stack).empty(); }

bool stackContainsAny(const std::optional<std::string>& stack, const std::vector<std::string_view>& markers) {
  if (!stack) return false;
  return std::ranges::any_of(markers, [&](std::string_view m) { return contains(*stack, m); });
}

bool stackHasOwnFrame(const std::optional<std::string>& stack) {
  if (!stack) return false;
  std::string_view rest = *stack;
  while (!rest.empty()) {
    auto nl = rest.find('\n');
    if (error_text::isOwnCodeFrame(rest.substr(0, nl))) return true;
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  return false;
}

// Patterns, compiled once on first use.
const std::regex& httpStatusFailure() {
  static const std::regex re(R"(status ?code(?: of|:) ?\d{3})", std::regex::icase);
  return re;
}
const std::regex& sessionGone() {
  static const std::regex re(
      "refresh_token_not_found|refresh_token_already_used|session_not_found|flow_state_expired|flow_state_not_found|"
      "Code verifier could not be found|Invalid Refresh Token",
      std::regex::icase);
  return re;
}
const std::regex& blankMessage() {
  static const std::regex re(R"(^\s*(\w*(Exception|Error))?\s*:?\s*$)");
  return re;
}
const std::regex& missingAssetPath() {
  static const std::regex re(R"re(Unable to load (?:asset|font): "([^"]*)")re");
  return re;
}
const std::regex& desktopConnectivityUnavailable() {
  static const std::regex re(R"(NetworkManager::(StartListen|StopListen))");
  return re;
}
const std::regex& dbusUnavailable() {
  static const std::regex re(
      R"(org\.freedesktop\.DBus\.Error\.(AccessDenied|ServiceUnknown|NameHasNoOwner|Disconnected|NoReply|TimedOut))");
  return re;
}
// A script sent to an embedded web view that is gone: the view's channel has no handler left.
const std::regex& deadWebViewChannel() {
  static const std::regex re(R"(No implementation found for method (runJavaScript|evaluateJavascript) on channel \S*web_?view)");
  return re;
}

bool search(std::string_view text, const std::regex& re) {
  return std::regex_search(text.begin(), text.end(), re);
}

// Markers of faults in our own code that are worth a crash screen when they pile up: reading an
// empty optional, an object used after it was gone, an index out of range, a value of the wrong
// alternative, calling an empty function, a container changed while walked, a closed or already
// listened stream, stack overflow and memory exhaustion.
constexpr std::string_view kFatalMarkers[] = {
    "std::bad_optional_access",
    "std::bad_weak_ptr",
    "std::out_of_range",
    "std::bad_variant_access",
    "std::bad_function_call",
    "Concurrent modification",
    "Cannot add new events after calling close",
    "Stream has already been listened to",
    "Stack Overflow",
    "std::bad_alloc",
};
// The "null value" fault, which a hit before the first layout can raise.
constexpr std::string_view kNullValueMarker = "std::bad_optional_access";

// Stack frames, as the names appear in our stacks (symbol names, mangled or not).
const std::vector<std::string_view> kHitTestFrames = {"childAt"};
const std::vector<std::string_view> kPointerDispatchFrames = {
    "handleMouseEvent", "sendMouseEvent", "processMouseEvent", "flushWindowSystemEvents"};
const std::vector<std::string_view> kSessionFrames = {"recoverSession", "refreshSession",
                                                                    "takeTokenResponse", "restoreSession"};
// Frames of the compiled application without symbols ("libApp.so(+0x1a2b)").
const std::vector<std::string_view> kUnsymbolisedFrames = {"libApp.so(+0x", "Grovanthel(+0x"};
const std::vector<std::string_view> kImageLoadingFrames = {"TileCache", "MapView", "ImageLoader",
                                                                         "QImageReader", "ImageCompleter"};
const std::vector<std::string_view> kDesktopServiceFrames = {
    "ConnectivityService", "QNetworkInformation", "NetworkManager", "networkmanager", "QGeoPositionInfoSource",
    "Geolocation"};

std::string windowText(Duration window) {
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(window).count();
  if (secs < 120) return std::to_string(secs) + "s";
  return std::to_string(secs / 60) + "min";
}

GlobalErrorHandler* gInstalled = nullptr;
QtMessageHandler gPreviousMessageHandler = nullptr;
std::terminate_handler gPreviousTerminate = nullptr;
UnhandledTaskErrorHandler gPreviousTaskHandler;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if ((type == QtCriticalMsg || type == QtFatalMsg) && gInstalled) {
    std::string message = text.toStdString();
    std::string stack = currentStackTrace(2);
    auto* handler = gInstalled;
    auto* app = QCoreApplication::instance();
    if (type == QtFatalMsg || !app || QThread::currentThread() == app->thread()) {
      handler->reportFramework("Qt", message, stack);
    } else {
      QMetaObject::invokeMethod(
          app, [message, stack] { if (gInstalled) gInstalled->reportFramework("Qt", message, stack); },
          Qt::QueuedConnection);
    }
  }
  if (gPreviousMessageHandler) {
    gPreviousMessageHandler(type, context, text);
  } else {
    std::cerr << text.toStdString() << '\n';
  }
}

[[noreturn]] void onTerminate() {
  if (auto* handler = gInstalled; handler && std::current_exception()) {
    try {
      handler->report(std::current_exception(), currentStackTrace(2));
    } catch (...) {
    }
  }
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

}  // namespace

namespace error_text {

std::optional<std::string> firstFrame(const std::optional<std::string>& stack) {
  if (!stack) return std::nullopt;
  std::string_view rest = *stack;
  while (!rest.empty()) {
    auto nl = rest.find('\n');
    std::string line = trimmed(rest.substr(0, nl));
    if (!line.empty() && line.front() == '#') return line;
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  return std::nullopt;
}

bool isOwnCodeFrame(std::string_view line) {
  // Symbol names of our namespace, plain ("grv::") or mangled ("_ZN3grv", "_ZNK3grv").
  return contains(line, "grv::") || contains(line, "N3grv") || contains(line, "NK3grv");
}

}  // namespace error_text

GlobalErrorHandler::GlobalErrorHandler(ScreenNameFn screenName, Logger* log, Scheduler* sched, OnlineProbe online)
    : screenName_(std::move(screenName)),
      log_(log ? log : &logger()),
      scheduler_(sched ? sched : &scheduler()),
      online_(std::move(online)) {}

GlobalErrorHandler::~GlobalErrorHandler() { uninstall(); }

GlobalErrorHandler* GlobalErrorHandler::installedInstance() { return gInstalled; }

void GlobalErrorHandler::install() {
  if (installed_) return;
  if (gInstalled) gInstalled->uninstall();
  gInstalled = this;
  installed_ = true;
  gPreviousTaskHandler = setUnhandledTaskErrorHandler([this](std::exception_ptr error, const std::string& origin) {
    reportPlatform(error, "#0 task started at " + origin);
  });
  gPreviousMessageHandler = qInstallMessageHandler(onQtMessage);
  gPreviousTerminate = std::set_terminate(onTerminate);
}

void GlobalErrorHandler::uninstall() {
  if (!installed_) return;
  installed_ = false;
  gInstalled = nullptr;
  setUnhandledTaskErrorHandler(std::move(gPreviousTaskHandler));
  gPreviousTaskHandler = {};
  qInstallMessageHandler(gPreviousMessageHandler);
  gPreviousMessageHandler = nullptr;
  std::set_terminate(gPreviousTerminate);
  gPreviousTerminate = nullptr;
}

std::string GlobalErrorHandler::describe(std::exception_ptr error, std::string* typeName) {
  if (!error) {
    if (typeName) *typeName = "null";
    return "null";
  }
  std::string type = "unknown";
  std::string what;
  try {
    std::rethrow_exception(error);
  } catch (...) {
    if (const std::type_info* t = abi::__cxa_current_exception_type()) {
      int status = 0;
      char* name = abi::__cxa_demangle(t->name(), nullptr, nullptr, &status);
      type = status == 0 && name ? name : t->name();
      std::free(name);
    }
    what = describeException(std::current_exception());
  }
  if (typeName) *typeName = type;
  // Our own error texts often begin with their type already ("TimeoutException: ...").
  if (what.starts_with(type) || type == "unknown") return what;
  return type + ": " + what;
}

std::string GlobalErrorHandler::screenTag() const {
  std::string name = "unknown";
  try {
    if (screenName_) {
      if (auto n = screenName_(); n && !n->empty()) name = *n;
    }
  } catch (...) {
  }
  return " [screen=" + name + "]";
}

std::string GlobalErrorHandler::withSparseContext(std::string_view message, const std::optional<std::string>& stack,
                                                  std::string_view typeName) const {
  const bool stackMissing = !hasStack(stack);
  const bool blank = std::regex_match(message.begin(), message.end(), blankMessage());
  if (!stackMissing && !blank) return std::string(message);
  std::string parts = "type=" + std::string(typeName);
  if (stackMissing) parts += ", no stack";
  return std::string(message) + " [" + parts + "]" + screenTag();
}

bool GlobalErrorHandler::isGraphicsContextLoss(std::string_view text) {
  return contains(text, "WebGL context is lost") || contains(text, "CONTEXT_LOST_WEBGL");
}

bool GlobalErrorHandler::isImageServiceFetchFailure(std::optional<std::string_view> library, std::string_view message) {
  if (!library || *library != kImageService) return false;
  if (contains(message, "Unable to load asset")) return false;
  return contains(message, "Invalid image data") || contains(message, "ImageLoadException") ||
         isNetworkError(message) || search(message, httpStatusFailure());
}

void GlobalErrorHandler::report(std::exception_ptr error, std::optional<std::string> stack) {
  std::string type;
  std::string text = describe(error, &type);
  report(text, std::move(stack), type);
}

void GlobalErrorHandler::report(std::string_view errorText, std::optional<std::string> stack,
                                std::string_view typeName) {
  record(withSparseContext(errorText, stack, typeName), stack, kZoneSource);
}

void GlobalErrorHandler::reportPlatform(std::exception_ptr error, std::optional<std::string> stack) {
  std::string type;
  std::string text = describe(error, &type);
  std::cerr << "🛑 UnhandledAsyncError: " << text << '\n';
  record(withSparseContext(text, stack, type), stack, kPlatformSource);
}

void GlobalErrorHandler::reportFramework(std::string_view library, std::string_view message,
                                         std::optional<std::string> stack, std::string_view typeName) {
  if (isImageServiceFetchFailure(library, message)) {
    log_->debug(std::string(kFrameworkSource) + " (image fetch/decode failed): " + std::string(message));
    return;
  }
  record(withSparseContext(message, stack, typeName), stack, kFrameworkSource);
}

void GlobalErrorHandler::diagnostic(std::string_view source, std::string_view what, std::string_view message,
                                    std::string_view suffix) {
  log_->debug(std::string(source) + std::string(what) + std::string(message) + std::string(suffix));
}

std::optional<Duration> GlobalErrorHandler::sinceGraphicsLoss() const {
  if (!lastGraphicsLoss_) return std::nullopt;
  return now() - *lastGraphicsLoss_;
}

bool GlobalErrorHandler::isLikelyOffline() const {
  try {
    if (!online_) return false;
    auto state = online_();
    return state.has_value() && !*state;
  } catch (...) {
    return false;
  }
}

void GlobalErrorHandler::record(std::string message, const std::optional<std::string>& stack,
                                std::string_view source) {
  // A failure raised while a report is written (a sink that logs through Qt, say) is written
  // locally only, so that reporting cannot feed itself.
  if (inRecord_) {
    std::cerr << source << ": " << message << '\n';
    return;
  }
  inRecord_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inRecord_};

  auto collapsed = collapseAssetStorm(std::move(message));
  if (!collapsed) return;
  message = std::move(*collapsed);

  if (isGraphicsContextLoss(message)) {
    onGraphicsLoss(message);
    return;
  }

  const auto sinceLoss = sinceGraphicsLoss();
  const bool realtimeTransient = contains(message, error_types::kRealtimeSubscribe) ||
                                 contains(message, error_types::kRealtimeClose) || contains(message, "channelError");
  const bool tapBeforeLayout = contains(message, kNullValueMarker) && hasStack(stack) &&
                               stackContainsAny(stack, kHitTestFrames) &&
                               stackContainsAny(stack, kPointerDispatchFrames) && !stackHasOwnFrame(stack);
  const bool network = isNetworkError(message);

  bool fatal = false;
  if (!realtimeTransient && !tapBeforeLayout && !network) {
    fatal = std::ranges::any_of(kFatalMarkers, [&](std::string_view m) { return contains(message, m); });
  }
  const bool recentLoss = sinceLoss && *sinceLoss < std::chrono::seconds(60);
  if (fatal && !(sinceLoss && *sinceLoss < std::chrono::seconds(5))) registerFatal(message, stack);

  auto suffix = dedupSuffix(message);
  if (!suffix) return;

  auto sessionRecoveryFailure = [&] {
    if (!search(message, sessionGone()) || !hasStack(stack)) return false;
    if (stackContainsAny(stack, kSessionFrames)) return true;
    return stackContainsAny(stack, kUnsymbolisedFrames) && !stackHasOwnFrame(stack);
  };
  auto remoteImageFailure = [&] {
    return hasStack(stack) && stackContainsAny(stack, kImageLoadingFrames) &&
           (network || search(message, httpStatusFailure()));
  };
  auto optionalDesktopServiceUnavailable = [&] {
    if (search(message, desktopConnectivityUnavailable())) return true;
    return search(message, dbusUnavailable()) && hasStack(stack) && stackContainsAny(stack, kDesktopServiceFrames);
  };
  auto deadWebViewCommand = [&] { return search(message, deadWebViewChannel()) && !stackHasOwnFrame(stack); };

  if (realtimeTransient) {
    diagnostic(source, " (transient, auto-reconnect): ", message, *suffix);
  } else if (fatal && recentLoss) {
    diagnostic(source, " (after WebGL context loss): ", message, *suffix);
  } else if (fatal) {
    log_->fatal(source, message + *suffix + screenTag(), stack);
  } else if (tapBeforeLayout) {
    diagnostic(source, " (tap before first layout, ignored): ", message, *suffix);
  } else if (sessionRecoveryFailure()) {
    diagnostic(source, " (stale session dropped at startup): ", message, *suffix);
  } else if (remoteImageFailure()) {
    diagnostic(source, " (image fetch failed): ", message, *suffix);
  } else if (optionalDesktopServiceUnavailable()) {
    diagnostic(source, " (optional service unavailable): ", message, *suffix);
  } else if (deadWebViewCommand()) {
    diagnostic(source, " (command to a disposed view, ignored): ", message, *suffix);
  } else if (!network) {
    log_->error(source, message + *suffix, stack);
  } else if (isLikelyOffline()) {
    diagnostic(source, " (offline, expected): ", message, *suffix);
  } else {
    diagnostic(source, " (transient): ", message, *suffix);
  }
}

std::optional<std::string> GlobalErrorHandler::collapseAssetStorm(std::string message) {
  std::smatch match;
  if (!std::regex_search(message, match, missingAssetPath())) return message;
  const std::string path = match[1].str();
  const DateTime t = now();
  if (!assetWindowStart_ || t - *assetWindowStart_ > kAssetStormWindow) {
    assetWindowStart_ = t;
    assetPaths_.clear();
    assetErrorCount_ = 0;
    countAtLastSummary_ = 0;
  }
  if (assetPaths_.size() < kMaxAssetPaths) {
    if (std::ranges::find(assetPaths_, path) != assetPaths_.end()) {
      if (assetErrorCount_ < 5) return message;
      return std::nullopt;
    }
    assetPaths_.push_back(path);
  }
  ++assetErrorCount_;
  if (assetErrorCount_ <= 4) return message;
  if (countAtLastSummary_ != 0 && assetErrorCount_ - countAtLastSummary_ < 25) return std::nullopt;
  countAtLastSummary_ = assetErrorCount_;
  std::string examples;
  for (std::size_t i = 0; i < assetPaths_.size() && i < 3; ++i) {
    if (i) examples += ", ";
    examples += assetPaths_[i];
  }
  return "Bundle unvollstaendig: mindestens " + std::to_string(assetErrorCount_) +
         " verschiedene Assets fehlen (z.B. " + examples +
         "). Nicht die einzelne Datei pruefen, sondern das Bundle bzw. den Upload — tool/verify_bundle_assets.sh";
}

std::optional<std::string> GlobalErrorHandler::dedupSuffix(const std::string& message) {
  const std::string key = firstChars(message, kKeyLength);
  const Duration window = contains(message, "Unable to load asset") || contains(message, "Unable to load font")
                              ? kAssetDedupWindow
                              : kDedupWindow;
  const DateTime t = now();
  if (auto it = dedupTimes_.find(key); it != dedupTimes_.end() && t - it->second < window) {
    ++dedupCounts_[key];
    return std::nullopt;
  }
  if (dedupTimes_.size() >= kMaxDedupKeys) {
    dedupTimes_.clear();
    dedupCounts_.clear();
  }
  dedupTimes_[key] = t;
  int suppressed = 0;
  if (auto it = dedupCounts_.find(key); it != dedupCounts_.end()) {
    suppressed = it->second;
    dedupCounts_.erase(it);
  }
  if (suppressed == 0) return std::string();
  return " (+" + std::to_string(suppressed) + " identical within " + windowText(window) + ")";
}

void GlobalErrorHandler::registerFatal(const std::string& message, const std::optional<std::string>& stack) {
  if (crash_.value()) return;
  std::string signature = firstChars(message, kKeyLength);
  if (auto frame = error_text::firstFrame(stack)) signature += "|" + *frame;
  const DateTime t = now();
  fatalHits_.push_back({t, signature});
  std::erase_if(fatalHits_, [&](const FatalHit& h) { return t - h.time > kFatalWindow; });

  std::map<std::string, int> counts;
  for (const auto& h : fatalHits_) ++counts[h.signature];
  const std::string windowSecs = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kFatalWindow).count());
  std::string text;
  if (counts.size() >= static_cast<std::size_t>(kDistinctFatalsToTrip)) {
    text = "CrashScreen tripped: " + std::to_string(counts.size()) + " distinct fatal errors within " + windowSecs +
           "s" + screenTag();
  } else {
    for (const auto& [sig, count] : counts) {
      if (count >= kSameFatalToTrip) {
        text = "CrashScreen tripped: same fatal " + std::to_string(count) + "× within " + windowSecs + "s" +
               screenTag() + " (" + sig + ")";
        break;
      }
    }
  }
  if (text.empty()) return;
  const bool recentLoss = sinceGraphicsLoss() && *sinceGraphicsLoss() < std::chrono::seconds(60);
  trip(text, std::nullopt, std::nullopt, static_cast<int>(fatalHits_.size()), recentLoss);
}

void GlobalErrorHandler::onGraphicsLoss(const std::string& message) {
  const DateTime t = now();
  lastGraphicsLoss_ = t;
  std::erase_if(fatalHits_, [&](const FatalHit& h) { return t - h.time < std::chrono::seconds(5); });
  const int count = graphicsLossCount_.value() + 1;
  if (auto suffix = dedupSuffix(message)) {
    log_->debug("WebGL context lost (#" + std::to_string(count) + " this session): " + message + *suffix);
  }
  graphicsLossCount_.setValue(count);
  if (count >= 2 && !crash_.value()) {
    trip("CrashScreen tripped: WebGL context lost " + std::to_string(count) + "× this session" + screenTag(),
         std::nullopt, std::nullopt, static_cast<int>(fatalHits_.size()), true);
  }
}

void GlobalErrorHandler::trip(const std::string& text, std::optional<std::string> error,
                              std::optional<std::string> stack, int fatalCount, bool graphicsLost) {
  log_->fatal(text, std::move(error), std::move(stack));
  crash_.setValue(CrashInfo{now(), fatalCount, graphicsLost});
}

bool GlobalErrorHandler::isPageSized(QSize available, std::optional<QSize> screen) {
  // Qt's "unbounded" is QWIDGETSIZE_MAX; anything at or above it counts as infinite.
  constexpr int kUnbounded = (1 << 24) - 1;
  if (available.width() <= 0 || available.height() <= 0) return false;
  if (available.width() >= kUnbounded || available.height() >= kUnbounded) return false;
  if (!screen) return true;
  if (screen->width() <= 0 || screen->height() <= 0) return false;
  return available.width() >= 0.8 * screen->width() && available.height() >= 0.6 * screen->height();
}

QWidget* GlobalErrorHandler::inlinePlaceholder(QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName("error_placeholder");
  panel->setStyleSheet("#error_placeholder { background: #FFF3CD; border: 1px solid #FFB300; border-radius: 6px; }");
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(8, 6, 8, 6);
  auto* icon = new QLabel(QStringLiteral("⚠"), panel);
  auto* text = new QLabel(QStringLiteral("Dieses Element konnte nicht geladen werden 🌱"), panel);
  text->setWordWrap(true);
  row->addWidget(icon);
  row->addWidget(text, 1);
  return panel;
}

QWidget* GlobalErrorHandler::reportBuildFailure(std::string_view message, std::optional<std::string> stack,
                                                QSize available, std::optional<QSize> screen, QWidget* parent) {
  reportFramework("widgets", message, stack);
  bool pageSized = false;
  try {
    pageSized = isPageSized(available, screen);
  } catch (...) {
    pageSized = false;
  }
  if (!pageSized) return inlinePlaceholder(parent);
  escalatePageFailure(std::string(message), stack);
  auto* empty = new QWidget(parent);
  empty->setObjectName("error_page_placeholder");
  return empty;
}

void GlobalErrorHandler::escalatePageFailure(const std::string& message, const std::optional<std::string>& stack) {
  if (crash_.value()) return;
  std::string signature = firstChars(message, kKeyLength);
  if (auto frame = error_text::firstFrame(stack)) signature += "|" + *frame;
  if (!escalated_.insert(signature).second) return;
  // After the current frame: the failing view is replaced first, then the crash screen comes.
  std::weak_ptr<int> alive = alive_;
  scheduler_->post([this, alive, message, stack, signature] {
    if (alive.expired() || crash_.value()) return;
    trip("CrashScreen tripped: page-level widget failure" + screenTag() + " (" + signature + ")", message, stack,
         static_cast<int>(fatalHits_.size()) + 1, false);
  });
}

void GlobalErrorHandler::reset() {
  fatalHits_.clear();
  dedupTimes_.clear();
  dedupCounts_.clear();
  escalated_.clear();
  assetPaths_.clear();
  assetErrorCount_ = 0;
  countAtLastSummary_ = 0;
  assetWindowStart_.reset();
  lastGraphicsLoss_.reset();
  crash_.setValue(std::nullopt);
}

}  // namespace grv
