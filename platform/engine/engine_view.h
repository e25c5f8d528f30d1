#pragma once
// EngineView: the widget that hosts the App's root widget inside the program's window. When the
// App cannot be started it shows the reason instead (and writes it to standard error).
#include <QWidget>

#include "platform/engine/engine.h"

class QLabel;

namespace grv {

class EngineView : public QWidget {
  Q_OBJECT
 public:
  explicit EngineView(Engine& engine, QWidget* parent = nullptr);

  Engine& engine() const { return engine_; }
  // Starts the App and shows its root widget; false when it could not be started (the view
  // then shows the error). Runs once.
  bool start();
  QWidget* rootWidget() const { return root_; }
  // The error shown instead of the App, empty when none.
  QString errorText() const;

 private:
  Engine& engine_;
  QWidget* root_ = nullptr;
  QLabel* error_ = nullptr;
  bool started_ = false;
};

}  // namespace grv
