#include "app/1_presentation/core/images/decode_hints.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace grv {

namespace {

constexpr double kMinimumPixelRatio = 2.0;

std::optional<int> decodeSide(std::optional<double> side, double ratio) {
  if (!side || !std::isfinite(*side) || *side <= 0) return std::nullopt;
  const double px = std::ceil(*side * ratio / 32.0) * 32.0;
  return static_cast<int>(std::min(px, 2048.0));
}

}  // namespace

double appDevicePixelRatio(const QWidget* widget) {
  double ratio = widget ? widget->devicePixelRatioF() : 1.0;
  const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  if (screen) ratio = std::max(ratio, screen->devicePixelRatio());
  return std::max(ratio, kMinimumPixelRatio);
}

DecodeHints appDecodeHints(std::optional<double> width, std::optional<double> height, double ratio,
                           std::optional<int> fixedPx) {
  if (fixedPx) {
    // A side that is absent, infinite or no number counts 0 for the orientation.
    const double w = width && std::isfinite(*width) ? *width : 0.0;
    const double h = height && std::isfinite(*height) ? *height : 0.0;
    return w >= h ? DecodeHints{fixedPx, std::nullopt} : DecodeHints{std::nullopt, fixedPx};
  }
  if (!std::isfinite(ratio) || ratio <= 0) ratio = kMinimumPixelRatio;
  const auto w = decodeSide(width, ratio);
  const auto h = decodeSide(height, ratio);
  if (w && h) return *width >= *height ? DecodeHints{w, std::nullopt} : DecodeHints{std::nullopt, h};
  return DecodeHints{w, h};
}

}  // namespace grv
