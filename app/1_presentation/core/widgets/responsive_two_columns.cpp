#include "app/1_presentation/core/widgets/responsive_two_columns.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace grv {

ResponsiveTwoColumns::ResponsiveTwoColumns(ListBuilder left, ListBuilder right, int spacing, QWidget* parent)
    : QWidget(parent), left_(std::move(left)), right_(std::move(right)), spacing_(spacing) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
}

void ResponsiveTwoColumns::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int width = event->size().width();
  const bool two = width >= kTwoColumnWidth;
  const int column = two ? (width - spacing_) / 2 : width;
  if (content_ && two == twoColumns_ && column == columnWidth_) return;
  twoColumns_ = two;
  rebuild(width);
}

void ResponsiveTwoColumns::rebuild(int width) {
  if (content_) {
    layout()->removeWidget(content_);
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  content_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto addList = [](QVBoxLayout* column, const std::vector<QWidget*>& views) {
    for (QWidget* view : views)
      if (view) column->addWidget(view);
  };
  if (twoColumns_) {
    columnWidth_ = (width - spacing_) / 2;
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing_);
    for (const auto* builder : {&left_, &right_}) {
      auto* box = new QWidget(content_);
      // At most the column's width, and never wider than the space given (no minimum of its own).
      box->setMaximumWidth(columnWidth_);
      box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      auto* column = new QVBoxLayout(box);
      column->setContentsMargins(0, 0, 0, 0);
      if (*builder) addList(column, (*builder)(columnWidth_));
      column->addStretch(1);
      row->addWidget(box, 0, Qt::AlignTop);
    }
    row->addStretch(1);
  } else {
    columnWidth_ = width;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    if (left_) addList(column, left_(width));
    if (right_) addList(column, right_(width));
    column->addStretch(1);
  }
  layout()->addWidget(content_);
}

}  // namespace grv
