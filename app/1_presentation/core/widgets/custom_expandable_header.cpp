#include "app/1_presentation/core/widgets/custom_expandable_header.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

// The expand-more arrow, turned by `turn` half turns (0: pointing down, 1: up).
class ExpandArrow : public QWidget {
 public:
  explicit ExpandArrow(QWidget* parent) : QWidget(parent) { setFixedSize(20, 20); }
  void setTurn(double turn) {
    turn_ = turn;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(180.0 * turn_);
    QPen pen(ui::currentTheme().colors.onSurface, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawPolyline(QPolygonF({QPointF(-5, -2.5), QPointF(0, 2.5), QPointF(5, -2.5)}));
  }

 private:
  double turn_ = 0;
};

// The header line: a tap anywhere on it flips the section.
class HeaderTapLine : public QWidget {
 public:
  HeaderTapLine(QWidget* parent, std::function<void()> onTap) : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

constexpr std::chrono::milliseconds kExpandTick{16};

}  // namespace

CustomExpandableHeader::CustomExpandableHeader(QWidget* header, QWidget* body, ExpandableHeaderOptions options,
                                               Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), options_(options), scheduler_(scheduler), body_(body),
      expanded_(options.initiallyExpanded), progress_(options.initiallyExpanded ? 1 : 0),
      from_(progress_) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  headerLine_ = new HeaderTapLine(this, [this] { toggle(); });
  ui::setSemanticsId(headerLine_, "expandableHeader.toggle");
  auto* row = new QHBoxLayout(headerLine_);
  row->setContentsMargins(0, options_.verticalPadding, 0, options_.verticalPadding);
  header->setParent(headerLine_);
  row->addWidget(header, 1);
  arrow_ = new ExpandArrow(headerLine_);
  row->addWidget(arrow_);
  column->addWidget(headerLine_);
  body_->setParent(this);
  fade_ = new QGraphicsOpacityEffect(body_);
  body_->setGraphicsEffect(fade_);
  column->addWidget(body_);
  applyProgress();
}

CustomExpandableHeader::~CustomExpandableHeader() { ticker_.cancel(); }

void CustomExpandableHeader::toggle() {
  expanded_ = !expanded_;
  from_ = progress_;
  startedAt_ = scheduler_.now();
  ticker_.cancel();
  ticker_ = scheduler_.every(kExpandTick, [this] { tick(); });
  applyProgress();
}

void CustomExpandableHeader::tick() {
  const double target = expanded_ ? 1.0 : 0.0;
  const double total = static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(options_.duration).count());
  const double elapsed = static_cast<double>((scheduler_.now() - startedAt_).count());
  // The run covers the distance still to go in the time that distance takes at full speed.
  const double span = std::max(1.0, total * std::abs(target - from_));
  const double t = std::clamp(elapsed / span, 0.0, 1.0);
  progress_ = from_ + (target - from_) * t;
  if (t >= 1.0) {
    progress_ = target;
    ticker_.cancel();
  }
  applyProgress();
}

void CustomExpandableHeader::applyProgress() {
  static_cast<ExpandArrow*>(arrow_)->setTurn(progress_);
  // The body fades with the run; folded, it takes no room.
  fade_->setOpacity(progress_);
  body_->setVisible(progress_ > 0.0);
}

}  // namespace grv
