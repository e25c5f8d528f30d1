#include "platform/map/color_matrix.h"

#include <algorithm>
#include <cmath>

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
  // Single precision is plenty for 8-bit channels and keeps the loop vectorisable.
  std::array<float, 20> k{};
  for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<float>(matrix.m[i]);
  auto channel = [](float v) { return static_cast<QRgb>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = row[x];
      const float r = static_cast<float>(qRed(p));
      const float g = static_cast<float>(qGreen(p));
      const float b = static_cast<float>(qBlue(p));
      const float a = static_cast<float>(qAlpha(p));
      const float nr = k[0] * r + k[1] * g + k[2] * b + k[3] * a + k[4];
      const float ng = k[5] * r + k[6] * g + k[7] * b + k[8] * a + k[9];
      const float nb = k[10] * r + k[11] * g + k[12] * b + k[13] * a + k[14];
      const float na = k[15] * r + k[16] * g + k[17] * b + k[18] * a + k[19];
      row[x] = (channel(na) << 24) | (channel(nr) << 16) | (channel(ng) << 8) | channel(nb);
    }
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace grv::map
