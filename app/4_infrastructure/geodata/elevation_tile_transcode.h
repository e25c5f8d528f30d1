#pragma once
// Elevation tile formats: the open terrain dataset's Terrarium tiles in, terrain-RGB PNG tiles
// out. Both functions block (image decoding and encoding): run them on the BackgroundExecutor.
//
// Terrarium: height = R × 256 + G + B / 256 − 32768 metres.
// Terrain-RGB: v = R × 65536 + G × 256 + B stands for v × 0.1 − 10000 metres.
#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace grv {

struct TerrariumHeights {
  int width = 0;
  int height = 0;
  std::vector<float> heights;  // width × height metres, row by row from the top left
};

// Terrarium image bytes (any format the image decoder reads: WebP, PNG, ...) to heights; none
// when the bytes do not decode, the image is not at least 2 × 2 or larger than kMaxTerrariumSide on a side.
std::optional<TerrariumHeights> decodeTerrariumHeights(const QByteArray& bytes);
inline constexpr int kMaxTerrariumSide = 4096;

// The terrain-RGB colour of a height: v = round((h + 10000) × 10), half away from zero,
// clamped to 0 … 16,777,215.
std::array<std::uint8_t, 3> terrainRgbOf(double heightM);

// A 256 × 256 terrain-RGB PNG (compression level 1) cut from the window of `size` source pixels
// at (left, top): copied one to one when size is 256, else sampled bilinearly; rows and columns
// outside the source are clamped to its edge. Throws std::runtime_error when the PNG cannot be
// written.
QByteArray encodeTerrainRgbWindow(const TerrariumHeights& heights, double left, double top, double size);

}  // namespace grv
