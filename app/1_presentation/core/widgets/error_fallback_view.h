#pragma once
// ErrorFallbackView: stands in for a page body whose state holder is in a state the page does not
// expect. It first looks like a start screen checking the connection; after 2 s it adds an
// explanation and two ways out: restart the application (the view tree's GardenBloc is closed
// first, then the whole tree is rebuilt) or quit it.
#include <QWidget>
#include <functional>

#include "platform/async/scheduler.h"

class QPushButton;

namespace grv {

class ErrorFallbackView : public QWidget {
 public:
  static constexpr Duration kActionsDelay = std::chrono::seconds(2);

  // `restart` rebuilds the application's view tree (default: requestAppRestart); `quit` asks the
  // platform to close the application (default: a quit request to the application object).
  explicit ErrorFallbackView(Scheduler& scheduler = grv::scheduler(), QWidget* parent = nullptr,
                             std::function<void()> restart = {}, std::function<void()> quit = {});
  ~ErrorFallbackView() override;

  bool showsActions() const { return showActions_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void showActions();
  void restartApp();

  std::function<void()> restart_;
  std::function<void()> quit_;
  TimerHandle timer_;
  bool showActions_ = false;
  QImage background_;
  QWidget* actions_ = nullptr;
};

}  // namespace grv
