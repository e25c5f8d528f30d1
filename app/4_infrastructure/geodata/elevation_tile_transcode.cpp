#include "app/4_infrastructure/geodata/elevation_tile_transcode.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace grv {

std::optional<TerrariumHeights> decodeTerrariumHeights(const QByteArray& bytes) {
  QByteArray data(bytes);  // the buffer reads its own copy (shared, not copied)
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer);
  const QSize size = reader.size();  // from the header, before any pixel is allocated
  if (!size.isValid() || size.width() > kMaxTerrariumSide || size.height() > kMaxTerrariumSide) return std::nullopt;
  QImage image;
  if (!reader.read(&image) || image.isNull()) return std::nullopt;
  if (image.width() < 2 || image.height() < 2) return std::nullopt;
  if (image.width() > kMaxTerrariumSide || image.height() > kMaxTerrariumSide) return std::nullopt;
  image = image.convertToFormat(QImage::Format_RGB888);
  if (image.isNull()) return std::nullopt;

  TerrariumHeights out;
  out.width = image.width();
  out.height = image.height();
  out.heights.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  std::size_t i = 0;
  for (int row = 0; row < out.height; ++row) {
    const uchar* line = image.constScanLine(row);
    for (int col = 0; col < out.width; ++col, line += 3)
      out.heights[i++] = static_cast<float>(line[0] * 256.0 + line[1] + line[2] / 256.0 - 32768.0);
  }
  return out;
}

std::array<std::uint8_t, 3> terrainRgbOf(double heightM) {
  double v = std::round((heightM + 10000.0) * 10.0);  // std::round: half away from zero
  if (!(v > 0)) v = 0;                                 // NaN too
  if (v > 16777215.0) v = 16777215.0;
  const auto value = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>((value >> 16) & 255), static_cast<std::uint8_t>((value >> 8) & 255),
          static_cast<std::uint8_t>(value & 255)};
}

QByteArray encodeTerrainRgbWindow(const TerrariumHeights& source, double left, double top, double size) {
  if (source.width < 1 || source.height < 1 ||
      source.heights.size() < static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height))
    throw std::runtime_error("terrain window: no source heights");
  constexpr int kSide = 256;
  QImage image(kSide, kSide, QImage::Format_RGB888);
  if (image.isNull()) throw std::runtime_error("terrain window: no image");
  const auto at = [&](long long col, long long row) {
    col = std::clamp<long long>(col, 0, source.width - 1);
    row = std::clamp<long long>(row, 0, source.height - 1);
    return static_cast<double>(source.heights[static_cast<std::size_t>(row * source.width + col)]);
  };
  const double scale = size / kSide;
  const bool oneToOne = std::abs(scale - 1.0) < 1e-9;
  const auto leftPx = static_cast<long long>(std::trunc(left));
  const auto topPx = static_cast<long long>(std::trunc(top));
  for (int r = 0; r < kSide; ++r) {
    uchar* line = image.scanLine(r);
    for (int c = 0; c < kSide; ++c, line += 3) {
      double h = 0;
      if (oneToOne) {
        h = at(c + leftPx, r + topPx);
      } else {
        const double px = (c + 0.5) * scale + left - 0.5;
        const double py = (r + 0.5) * scale + top - 0.5;
        const double x0 = std::floor(px), y0 = std::floor(py);
        const double fx = px - x0, fy = py - y0;
        const auto cx = static_cast<long long>(x0), cy = static_cast<long long>(y0);
        h = (at(cx, cy) * (1 - fx) + at(cx + 1, cy) * fx) * (1 - fy) +
            (at(cx, cy + 1) * (1 - fx) + at(cx + 1, cy + 1) * fx) * fy;
      }
      const auto rgb = terrainRgbOf(h);
      line[0] = rgb[0];
      line[1] = rgb[1];
      line[2] = rgb[2];
    }
  }
  QByteArray png;
  QBuffer out(&png);
  if (!out.open(QIODevice::WriteOnly)) throw std::runtime_error("terrain window: no output buffer");
  QImageWriter writer(&out, "png");
  // Qt's PNG writer takes its zlib level from the quality, (100 − quality) × 9 / 91: 85 gives
  // level 1 (its compression option is not read for PNG).
  writer.setQuality(85);
  if (!writer.write(image)) throw std::runtime_error("terrain window: " + writer.errorString().toStdString());
  return png;
}

}  // namespace grv
