#pragma once
// A small bar of an area in m² against a reference area (a garden entry of the overview shows its
// living plant area against the garden's reference area): 60 × 18 px, filled to value/reference
// (0..1; 0 when the reference is not above 0), darker green as it fills (below 0.3, below 0.7,
// from 0.7), the value written over it without decimals and " m²". Its object name is
// "garden.value-bar"; the properties "ratio", "fillColor" and "text" say what it shows.
class QWidget;

namespace grv {

QWidget* createHorizontalValueBar(double value, double reference, QWidget* parent);

}  // namespace grv
