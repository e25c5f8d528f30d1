#pragma once
// FocusHighlight: wraps a list entry that a link pointed at. After the first frame it scrolls the
// nearest scroll area so that the entry stands 15 % below the viewport's top (450 ms, ease in and
// out), flashes it (a fill in the primary colour at 12 %, a 2-point border at 70 %, corners 16)
// and fades the flash out over 600 ms after 2200 ms. It runs once per creation, on the Scheduler;
// a highlight deleted meanwhile stops silently.
//
// GoToPostButton: the full-width bar under a comment preview that opens the post (tooltip and
// accessible name "tGO_TO_POST"); without an action it is disabled and takes no touches. It looks
// raised and sinks by 1.5 points while pressed.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/async/scheduler.h"

namespace grv {

class FocusHighlight : public QWidget {
 public:
  explicit FocusHighlight(QWidget* child, QWidget* parent = nullptr);
  ~FocusHighlight() override;

  bool highlighted() const { return highlighted_; }
  // 1 while highlighted, 0 once faded.
  double flash() const { return flash_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void start();
  void stopTimers();

  bool highlighted_ = true;
  double flash_ = 1;
  std::optional<TimerHandle> first_, fade_, tick_;
};

class GoToPostButton : public QWidget {
 public:
  explicit GoToPostButton(std::function<void()> action, QWidget* parent = nullptr);
  bool pressed() const { return pressed_; }
  QSize sizeHint() const override { return {200, 26}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setPressed(bool pressed);

  std::function<void()> action_;
  bool pressed_ = false;
};

}  // namespace grv
