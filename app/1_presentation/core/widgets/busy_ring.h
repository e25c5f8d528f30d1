#pragma once
// BusyRing: a circular progress indicator, an arc turning on the scheduler while it is shown
// (no timer runs while it is hidden or after it is gone).
#include <QColor>
#include <QWidget>

#include "platform/async/scheduler.h"

namespace grv {

class BusyRing final : public QWidget {
 public:
  BusyRing(Scheduler& scheduler, int size, QColor color, double strokeWidth, QWidget* parent = nullptr);
  ~BusyRing() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Scheduler& scheduler_;
  QColor color_;
  double stroke_;
  TimerHandle ticks_;
  int angle_ = 0;
};

}  // namespace grv
