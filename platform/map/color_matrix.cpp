#include "platform/map/color_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <QImage>

namespace grv::map {

bool ColorMatrix::isUsable() const {
  return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
}

QImage applyColorMatrix(const QImage& image, const ColorMatrix& matrix) {
  if (image.isNull() || matrix.isIdentity() || !matrix.isUsable()) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  // Each weight times every channel value, in 1/256 steps: a pixel is 16 look-ups and additions.
  std::vector<std::int32_t> table(16 * 256);
  std::array<std::int32_t, 4> offset{};
  for (int row = 0; row < 4; ++row) {
    offset[row] = static_cast<std::int32_t>(std::lround(std::clamp(matrix.m[row * 5 + 4], -1e6, 1e6) * 256.0)) + 128;
    for (int column = 0; column < 4; ++column) {
      const double weight = std::clamp(matrix.m[row * 5 + column], -1e3, 1e3);
      for (int v = 0; v < 256; ++v) table[(row * 4 + column) * 256 + v] = static_cast<std::int32_t>(std::lround(weight * v * 256.0));
    }
  }
  const std::int32_t* t = table.data();
  auto channel = [](std::int32_t sum) -> QRgb { return sum <= 0 ? 0u : static_cast<QRgb>(std::min(sum >> 8, 255)); };
  const int width = out.width();
  const int height = out.height();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb p = row[x];
      const int r = qRed(p), g = qGreen(p), b = qBlue(p), a = qAlpha(p);
      const std::int32_t nr = t[0 * 256 + r] + t[1 * 256 + g] + t[2 * 256 + b] + t[3 * 256 + a] + offset[0];
      const std::int32_t ng = t[4 * 256 + r] + t[5 * 256 + g] + t[6 * 256 + b] + t[7 * 256 + a] + offset[1];
      const std::int32_t nb = t[8 * 256 + r] + t[9 * 256 + g] + t[10 * 256 + b] + t[11 * 256 + a] + offset[2];
      const std::int32_t na = t[12 * 256 + r] + t[13 * 256 + g] + t[14 * 256 + b] + t[15 * 256 + a] + offset[3];
      row[x] = (channel(na) << 24) | (channel(nr) << 16) | (channel(ng) << 8) | channel(nb);
    }
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace grv::map
