#pragma once
// A thin bar showing a value against a reference.
class QWidget;

namespace grv {

QWidget* createHorizontalValueBar(double value, double reference, QWidget* parent);

}  // namespace grv
