#include "app/1_presentation/garden/g-planning/geodata/watercolor/watercolor_style.h"

namespace grv {

map::ColorMatrix WatercolorStyle::washMatrix() {
  constexpr double s = kSaturation, w = kWash;
  constexpr double lr = 0.2126, lg = 0.7152, lb = 0.0722;  // luminance weights
  constexpr double keep = 1 - w;
  map::ColorMatrix matrix;
  matrix.m = {(lr * (1 - s) + s) * keep, lg * (1 - s) * keep,       lb * (1 - s) * keep,       0, 245 * w,  //
              lr * (1 - s) * keep,       (lg * (1 - s) + s) * keep, lb * (1 - s) * keep,       0, 240 * w,  //
              lr * (1 - s) * keep,       lg * (1 - s) * keep,       (lb * (1 - s) + s) * keep, 0, 232 * w,  //
              0,                         0,                         0,                         1, 0};
  return matrix;
}

const map::ColorMatrix& WatercolorStyle::tileFilter() {
  static const map::ColorMatrix filter = washMatrix();
  return filter;
}

}  // namespace grv
