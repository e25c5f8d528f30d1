#pragma once
// Elevation tiles made in the terrain tests: Terrarium images from a height function, PNG bytes,
// and the height a terrain-RGB pixel stands for.
#include <QBuffer>
#include <QImage>
#include <cmath>
#include <functional>

namespace grv::terraintest {

// An RGB image whose pixels encode height(col, row) by the Terrarium rule.
inline QImage terrariumImage(int width, int height, const std::function<double(int, int)>& heightAt) {
  QImage image(width, height, QImage::Format_RGB888);
  for (int row = 0; row < height; ++row) {
    uchar* line = image.scanLine(row);
    for (int col = 0; col < width; ++col, line += 3) {
      const double v = heightAt(col, row) + 32768.0;
      const double whole = std::floor(v);
      line[0] = static_cast<uchar>(static_cast<int>(whole) >> 8);
      line[1] = static_cast<uchar>(static_cast<int>(whole) & 255);
      line[2] = static_cast<uchar>(std::lround((v - whole) * 256.0));
    }
  }
  return image;
}

inline QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

inline QImage decodedPng(const QByteArray& bytes) {
  QImage image;
  image.loadFromData(bytes, "PNG");
  return image;
}

// The height of a terrain-RGB pixel: (R × 65536 + G × 256 + B) × 0.1 − 10000.
inline double terrainHeightAt(const QImage& image, int col, int row) {
  const QRgb p = image.pixel(col, row);
  return (qRed(p) * 65536.0 + qGreen(p) * 256.0 + qBlue(p)) * 0.1 - 10000.0;
}

}  // namespace grv::terraintest
