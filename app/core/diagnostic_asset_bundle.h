#pragma once
// Reading the application's assets, and the wrapper that catches empty asset paths.
//
// AssetBundle: loads an asset by its key ("assets/images/logo.png", or "AssetManifest.json", the
// index of every asset made at build time). The files are read on the background executor's
// pool; the task resumes on the loop with the bytes, or fails with std::runtime_error ("Unable
// to load asset: ...") when the file cannot be read.
//
// DiagnosticAssetBundle forwards to an inner bundle, but refuses an empty key: every such call
// fails with EmptyAssetKeyError, and the first one from each screen and call site is logged at
// error level with the screen's name and the calling frames (remembered for the process).
#include <QByteArray>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/result/result.h"

namespace grv {

class AssetBundle {
 public:
  virtual ~AssetBundle() = default;
  // The asset's bytes.
  virtual Task<QByteArray> load(std::string key) = 0;
  // The asset's bytes as one buffer for a decoder (images, fonts).
  virtual Task<QByteArray> loadBuffer(std::string key) = 0;
  // The asset as text, through load(); `cache`: kept for later calls where the bundle caches.
  virtual Task<std::string> loadString(std::string key, bool cache = true);
  virtual std::string toString() const = 0;
};

// The bundle of the application's own asset folder (assetRoot()). Texts read with loadString
// are cached by key until evicted.
class RootAssetBundle final : public AssetBundle {
 public:
  Task<QByteArray> load(std::string key) override;
  Task<QByteArray> loadBuffer(std::string key) override;
  Task<std::string> loadString(std::string key, bool cache = true) override;
  // Forgets the cached text of `key`, so the next load reads the file again.
  void evict(const std::string& key);
  std::string toString() const override { return "RootAssetBundle"; }

  // The file of a key: "AssetManifest.json" is the asset index, "assets/<path>" (or "<path>")
  // lies below the asset folder. Fails when the asset folder is missing.
  static Result<std::filesystem::path, std::string> fileOf(const std::string& key);

 private:
  std::map<std::string, std::string> texts_;
};

// The process's root bundle.
RootAssetBundle& rootAssetBundle();

// The key of the asset index, and where it is: $GROVANTHEL_ASSET_MANIFEST, else beside the asset
// folder (the program's bin/AssetManifest.json, written by the build).
inline constexpr const char* kAssetManifestKey = "AssetManifest.json";
Result<std::filesystem::path, std::string> assetManifestFile();

// The failure of a load with an empty key.
class EmptyAssetKeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DiagnosticAssetBundle final : public AssetBundle {
 public:
  using ScreenNameProvider = std::function<std::optional<std::string>()>;
  // `inner` must outlive this bundle. `screenName` may be empty or fail: no screen then.
  DiagnosticAssetBundle(AssetBundle& inner, ScreenNameProvider screenName);

  Task<QByteArray> load(std::string key) override;
  Task<QByteArray> loadBuffer(std::string key) override;
  // "DiagnosticAssetBundle(<inner>)".
  std::string toString() const override;

 private:
  // Logs the empty key once per screen and call site; returns the error to fail with.
  EmptyAssetKeyError reportEmptyKey(const char* method) const;

  AssetBundle& inner_;
  ScreenNameProvider screenName_;
};

// The app's bundle: the root bundle wrapped, screens named by currentScreenName().
DiagnosticAssetBundle& appAssetBundle();

}  // namespace grv
