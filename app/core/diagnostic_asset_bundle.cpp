#include "app/core/diagnostic_asset_bundle.h"

#include <QFile>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/core/current_screen.h"
#include "platform/async/background_executor.h"
#include "platform/i18n/asset_root.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

// Reads the whole file; throws when it cannot be read (runs on the pool).
QByteArray readAssetFile(const std::filesystem::path& file, const std::string& key) {
  QFile in(QString::fromStdString(file.string()));
  if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error("Unable to load asset: \"" + key + "\"");
  return in.readAll();
}

Task<QByteArray> readAssetInBackground(std::string key) {
  auto file = RootAssetBundle::fileOf(key);
  if (!file) throw std::runtime_error("Unable to load asset: \"" + key + "\" (" + file.error() + ")");
  auto work = [path = *file, key] { return readAssetFile(path, key); };
  BackgroundExecutor pool;
  QByteArray bytes = co_await pool.run(std::move(work));
  co_return bytes;
}

// The empty-key reports already logged (screen and call site), for the process.
std::set<std::string>& reportedEmptyAssetKeys() {
  static std::set<std::string> reported;
  return reported;
}

// Lines 3 to 5 of the stack, joined: the frames that asked for the empty key.
std::string callingFrames(const std::string& stack) {
  std::istringstream lines(stack);
  std::vector<std::string> kept;
  std::string line;
  for (int index = 0; std::getline(lines, line); ++index) {
    if (index < 2) continue;
    if (kept.size() == 3) break;
    kept.push_back(line);
  }
  std::string joined;
  for (const auto& frame : kept) joined += (joined.empty() ? "" : " | ") + frame;
  return joined;
}

}  // namespace

Task<std::string> AssetBundle::loadString(std::string key, bool) {
  QByteArray bytes = co_await load(std::move(key));
  co_return bytes.toStdString();
}

Result<std::filesystem::path, std::string> RootAssetBundle::fileOf(const std::string& key) {
  if (key == kAssetManifestKey) return assetManifestFile();
  auto root = assetRoot();
  if (!root) return fail(root.error());
  std::string_view relative = key;
  if (relative.starts_with("assets/")) relative.remove_prefix(7);
  return *root / std::filesystem::path(relative);
}

Task<QByteArray> RootAssetBundle::load(std::string key) { return readAssetInBackground(std::move(key)); }

Task<QByteArray> RootAssetBundle::loadBuffer(std::string key) { return readAssetInBackground(std::move(key)); }

Task<std::string> RootAssetBundle::loadString(std::string key, bool cache) {
  if (auto it = texts_.find(key); cache && it != texts_.end()) co_return std::string(it->second);
  QByteArray bytes = co_await readAssetInBackground(key);
  std::string text = bytes.toStdString();
  if (cache) texts_[key] = text;
  co_return text;
}

void RootAssetBundle::evict(const std::string& key) { texts_.erase(key); }

RootAssetBundle& rootAssetBundle() {
  static RootAssetBundle bundle;
  return bundle;
}

Result<std::filesystem::path, std::string> assetManifestFile() {
  if (const QByteArray named = qgetenv("GROVANTHEL_ASSET_MANIFEST"); !named.isEmpty())
    return std::filesystem::path(named.toStdString());
  auto root = assetRoot();
  if (!root) return fail(root.error());
  // Lexically: bin/assets is a link whose target lies elsewhere.
  return (*root).lexically_normal().parent_path() / kAssetManifestKey;
}

DiagnosticAssetBundle::DiagnosticAssetBundle(AssetBundle& inner, ScreenNameProvider screenName)
    : inner_(inner), screenName_(std::move(screenName)) {}

Task<QByteArray> DiagnosticAssetBundle::load(std::string key) {
  if (key.empty()) throw reportEmptyKey("load");
  QByteArray bytes = co_await inner_.load(std::move(key));
  co_return bytes;
}

Task<QByteArray> DiagnosticAssetBundle::loadBuffer(std::string key) {
  if (key.empty()) throw reportEmptyKey("loadBuffer");
  QByteArray bytes = co_await inner_.loadBuffer(std::move(key));
  co_return bytes;
}

std::string DiagnosticAssetBundle::toString() const { return "DiagnosticAssetBundle(" + inner_.toString() + ")"; }

EmptyAssetKeyError DiagnosticAssetBundle::reportEmptyKey(const char* method) const {
  // This function and its caller are the first two frames.
  const std::string stack = currentStackTrace(1);
  std::optional<std::string> screen;
  try {
    if (screenName_) screen = screenName_();
  } catch (...) {
    screen.reset();
  }
  const std::string site = screen.value_or("null") + " | " + callingFrames(stack);
  if (reportedEmptyAssetKeys().insert(site).second) {
    logger().error(std::string("Empty asset key requested via AssetBundle.") + method +
                       " — a widget passed \"\" as an asset path",
                   "Unable to load asset: \"\" (caught by DiagnosticAssetBundle, screen=" + screen.value_or("unknown") +
                       ")",
                   stack);
  }
  return EmptyAssetKeyError(std::string("Empty asset key requested via AssetBundle.") + method +
                            ".\nAn asset path resolved to the empty string. Route the call site through "
                            "safeAssetImage() or guard the value before building the path.");
}

DiagnosticAssetBundle& appAssetBundle() {
  static DiagnosticAssetBundle bundle(rootAssetBundle(), [] { return currentScreenName(); });
  return bundle;
}

}  // namespace grv
