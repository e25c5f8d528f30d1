#include "platform/engine/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <stdexcept>

namespace grv {

PluginRegistrar& PluginRegistry::registrarForPlugin(const std::string& name) {
  if (hasPlugin(name)) throw std::logic_error("the plug-in \"" + name + "\" is already registered");
  registrars_.push_back(std::make_unique<PluginRegistrar>(name, messenger_));
  return *registrars_.back();
}

bool PluginRegistry::hasPlugin(const std::string& name) const {
  for (const auto& r : registrars_)
    if (r->name() == name) return true;
  return false;
}

std::vector<std::string> PluginRegistry::registeredNames() const {
  std::vector<std::string> names;
  for (const auto& r : registrars_) names.push_back(r->name());
  return names;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {}
Engine::~Engine() = default;

QString Engine::defaultAppLibraryPath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kAppLibraryFileName));
}

Result<void, std::string> Engine::load() {
  if (loaded_) return {};
  if (loadError_) return fail(*loadError_);
  if (options_.entry) {
    entry_ = options_.entry;
    loaded_ = true;
    return {};
  }
  QString path = options_.appLibraryPath.isEmpty() ? defaultAppLibraryPath() : options_.appLibraryPath;
  if (!QFileInfo::exists(path)) {
    loadError_ = "The application library is missing: " + path.toStdString() +
                 " was not found. Build the App target next to the program.";
    return fail(*loadError_);
  }
  library_.setFileName(path);
  if (!library_.load()) {
    loadError_ = "The application library " + path.toStdString() +
                 " could not be loaded: " + library_.errorString().toStdString();
    return fail(*loadError_);
  }
  entry_ = reinterpret_cast<GrovanthelAppEntry>(library_.resolve(kAppEntrySymbol));
  if (!entry_) {
    loadError_ = "The application library " + path.toStdString() + " has no entry \"" + kAppEntrySymbol + "\"";
    return fail(*loadError_);
  }
  loaded_ = true;
  return {};
}

Result<QWidget*, std::string> Engine::startApp() {
  if (auto ok = load(); !ok) return fail(ok.error());
  if (started_) return fail(std::string("the application was already started"));
  started_ = true;
  QWidget* root = nullptr;
  try {
    root = entry_(this);
  } catch (const std::exception& e) {
    return fail("The application failed to start: " + std::string(e.what()));
  } catch (...) {
    return fail(std::string("The application failed to start"));
  }
  if (!root) return fail(std::string("The application returned no view"));
  return root;
}

}  // namespace grv
