#pragma once
// MainWindow: the program's one window. It creates the engine and its view, keeps its own
// frame, opens the window channel and registers the platform plug-ins, and only then starts
// the App, so that the channel and every plug-in exist before the App's first frame. Links of
// the program's URL scheme go to the App through its "app_links" plug-in (openLink).
#include <QMainWindow>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/engine_view.h"
#include "runner/app_links_plugin.h"

namespace grv {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(EngineOptions options = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  Engine& engine() const { return *engine_; }
  EngineView* engineView() const { return view_; }
  AppLinksPlugin& appLinks() const { return *appLinks_; }

  // Brings the window to the front (out of its minimised state) and hands `link`, when there is
  // one, to the App (it waits until the App listens).
  void openLink(const QString& link);

  // The window's frame before the App asks for a size.
  static constexpr int kInitialWidth = 1280;
  static constexpr int kInitialHeight = 800;

 private:
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<AppLinksPlugin> appLinks_;
  EngineView* view_ = nullptr;
};

}  // namespace grv
