#pragma once
// Engine: what the program around the App library provides to it. It owns the binary messenger
// (the channels between program and App) and the plug-in registry, loads the App library and
// starts it. EngineView (engine_view.h) shows the App's root widget.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLibrary>
#include <QString>

#include "platform/channel/binary_messenger.h"
#include "platform/engine/app_entry.h"
#include "platform/result/result.h"

class QWidget;

namespace grv {

// What a plug-in registers its channels with: its name and the engine's messenger.
class PluginRegistrar {
 public:
  PluginRegistrar(std::string name, BinaryMessenger& messenger) : name_(std::move(name)), messenger_(messenger) {}
  const std::string& name() const { return name_; }
  BinaryMessenger& messenger() const { return messenger_; }

 private:
  std::string name_;
  BinaryMessenger& messenger_;
};

// Issues one registrar per registration name and remembers the order of registration.
class PluginRegistry {
 public:
  explicit PluginRegistry(BinaryMessenger& messenger) : messenger_(messenger) {}
  PluginRegistry(const PluginRegistry&) = delete;
  PluginRegistry& operator=(const PluginRegistry&) = delete;

  // The registrar for a plug-in; asking twice for the same name is a wiring mistake and throws
  // std::logic_error.
  PluginRegistrar& registrarForPlugin(const std::string& name);
  bool hasPlugin(const std::string& name) const;
  std::vector<std::string> registeredNames() const;

 private:
  BinaryMessenger& messenger_;
  std::vector<std::unique_ptr<PluginRegistrar>> registrars_;
};

struct EngineOptions {
  // The App library; empty: kAppLibraryFileName in the program's folder.
  QString appLibraryPath;
  // When set, called in place of loading a library (tests, or an App linked in statically).
  GrovanthelAppEntry entry = nullptr;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  BinaryMessenger& messenger() { return messenger_; }
  PluginRegistry& pluginRegistry() { return registry_; }

  static QString defaultAppLibraryPath();

  // Loads the App library and finds its entry (once; later calls give the first outcome).
  // The error tells which file was looked for and why it could not be used.
  Result<void, std::string> load();
  // Loads when needed and calls the entry: the App's root widget (owned by the caller), or the
  // error. The entry runs once; a second call is an error.
  Result<QWidget*, std::string> startApp();

 private:
  EngineOptions options_;
  LocalBinaryMessenger messenger_;
  PluginRegistry registry_{messenger_};
  QLibrary library_;  // never unloaded: App code stays mapped while its widgets and handlers live
  GrovanthelAppEntry entry_ = nullptr;
  std::optional<std::string> loadError_;
  bool loaded_ = false;
  bool started_ = false;
};

}  // namespace grv
