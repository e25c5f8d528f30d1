#pragma once
// ColorMatrix: a 4 x 5 colour matrix that tile layers apply to their images once, when a tile is
// decoded (never per frame).
//
// Rows give red, green, blue and alpha of the result; columns weigh the red, green, blue and
// alpha of the source (0..255, not premultiplied) and add an offset in 0..255:
//   R' = m[0] R + m[1] G + m[2] B + m[3] A + m[4]     (and so on for G', B', A'; clamped to 0..255)
#include <array>

class QImage;

namespace grv::map {

struct ColorMatrix {
  std::array<double, 20> m{1, 0, 0, 0, 0,  //
                           0, 1, 0, 0, 0,  //
                           0, 0, 1, 0, 0,  //
                           0, 0, 0, 1, 0};

  static ColorMatrix identity() { return {}; }
  bool isIdentity() const { return *this == ColorMatrix{}; }
  // False when an entry is not finite.
  bool isUsable() const;
  bool operator==(const ColorMatrix&) const = default;
};

// The image with the matrix applied to every pixel, in QImage::Format_ARGB32_Premultiplied.
QImage applyColorMatrix(const QImage& image, const ColorMatrix& matrix);

}  // namespace grv::map
