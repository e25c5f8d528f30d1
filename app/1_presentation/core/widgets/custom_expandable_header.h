#pragma once
// A section whose header line folds its body in and out: the header view, then an arrow that
// turns half a turn as the section opens (pointing up while open). It starts open; a tap on the
// header line flips it, and the body cross-fades in or out over the animation's duration, timed
// on the Scheduler.
#include <QWidget>
#include <chrono>

#include "platform/async/scheduler.h"

class QGraphicsOpacityEffect;

namespace grv {

struct ExpandableHeaderOptions {
  bool initiallyExpanded = true;
  int verticalPadding = 8;
  std::chrono::milliseconds duration{200};
};

class CustomExpandableHeader : public QWidget {
 public:
  // Takes `header` and `body` (owned from now on).
  CustomExpandableHeader(QWidget* header, QWidget* body, ExpandableHeaderOptions options = {},
                         Scheduler& scheduler = grv::scheduler(), QWidget* parent = nullptr);
  ~CustomExpandableHeader() override;

  bool isExpanded() const { return expanded_; }
  // The animation's value: 1 open, 0 folded; the arrow is turned by half a turn times it.
  double progress() const { return progress_; }
  QWidget* headerLine() const { return headerLine_; }
  QWidget* body() const { return body_; }
  void toggle();

 private:
  void tick();
  void applyProgress();

  ExpandableHeaderOptions options_;
  Scheduler& scheduler_;
  QWidget* headerLine_ = nullptr;
  QWidget* arrow_ = nullptr;
  QWidget* body_ = nullptr;
  QGraphicsOpacityEffect* fade_ = nullptr;
  bool expanded_ = true;
  double progress_ = 1;
  double from_ = 1;
  DateTime startedAt_;
  TimerHandle ticker_;
};

}  // namespace grv
