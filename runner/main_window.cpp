#include "runner/main_window.h"

#include "runner/plugin_registrant.h"
#include "runner/window_channel.h"

namespace grv {

MainWindow::MainWindow(EngineOptions options, QWidget* parent)
    : QMainWindow(parent), engine_(std::make_unique<Engine>(std::move(options))) {
  setObjectName("main_window");
  setWindowTitle("Grovanthel");
  resize(kInitialWidth, kInitialHeight);

  view_ = new EngineView(*engine_);
  // Hosting the view must not change the window's frame.
  const QRect frame = geometry();
  setCentralWidget(view_);
  setGeometry(frame);

  openWindowChannel(engine_->messenger(), this);
  registerPlatformPlugins(engine_->pluginRegistry());
  appLinks_ = std::make_unique<AppLinksPlugin>(engine_->messenger());
  view_->start();
}

void MainWindow::openLink(const QString& link) {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
  if (!link.isEmpty()) appLinks_->deliver(link.toStdString());
}

MainWindow::~MainWindow() {
  // The App's widgets go before the engine they may refer to.
  delete takeCentralWidget();
  view_ = nullptr;
}

}  // namespace grv
