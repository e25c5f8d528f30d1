#pragma once
// MainWindow: the program's one window. It creates the engine and its view, keeps its own
// frame, opens the window channel and registers the platform plug-ins, and only then starts
// the App, so that the channel and every plug-in exist before the App's first frame.
#include <QMainWindow>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/engine_view.h"

namespace grv {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(EngineOptions options = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  Engine& engine() const { return *engine_; }
  EngineView* engineView() const { return view_; }

  // The window's frame before the App asks for a size.
  static constexpr int kInitialWidth = 1280;
  static constexpr int kInitialHeight = 800;

 private:
  std::unique_ptr<Engine> engine_;
  EngineView* view_ = nullptr;
};

}  // namespace grv
