#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cmath>

#include "app/4_infrastructure/geodata/elevation_tile_transcode.h"
#include "app/4_infrastructure/geodata/terrain_tile_cache.h"
#include "terrain_test_support.h"

namespace grv {
namespace {

using terraintest::terrariumImage;
using terraintest::terrainHeightAt;

TEST(TerrainTiles, CandidateSourceZoomsAndWindows) {
  struct Case {
    int z, x, y;
    std::vector<TerrariumWindow> expected;  // zoom, column, row, left, top, size
  };
  const Case cases[] = {
      {16, 35204, 22202, {{15, 17602, 11101, 0, 0, 256}, {14, 8801, 5550, 0, 256, 128}, {12, 2200, 1387, 128, 320, 32}}},
      {20, 563264, 355232, {{16, 35204, 22202, 0, 0, 32}, {14, 8801, 5550, 0, 256, 8}, {12, 2200, 1387, 128, 320, 2}}},
      {15, 17603, 11101, {{14, 8801, 5550, 256, 256, 256}, {12, 2200, 1387, 192, 320, 64}}},
      {13, 4401, 2775, {{12, 2200, 1387, 256, 256, 256}}},
      {12, 2200, 1387, {{11, 1100, 693, 0, 256, 256}}},
      {1, 1, 0, {{0, 0, 0, 256, 0, 256}}},
      {0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    const auto got = terrariumCandidates(c.z, c.x, c.y);
    ASSERT_EQ(got.size(), c.expected.size()) << c.z;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i], c.expected[i]) << "z " << c.z << " candidate " << i << ": " << got[i].sourceKey() << " "
                                       << got[i].left << "," << got[i].top << " size " << got[i].size;
  }
  EXPECT_EQ(terrariumCandidates(16, 35204, 22202)[0].sourceKey(), "15_17602_11101");
}

TEST(TerrainTiles, HeightsEncodeAsTerrainRgb) {
  struct Case {
    double height;
    std::array<std::uint8_t, 3> rgb;
  };
  const Case cases[] = {
      {-10000, {0, 0, 0}},          {-12000, {0, 0, 0}},      {0, {1, 134, 160}},
      {0.25, {1, 134, 163}},         // 100002.5 rounds away from zero
      {8848.86, {2, 224, 73}},       {1667721.5, {255, 255, 255}}, {2e7, {255, 255, 255}},
      {std::nan(""), {0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(terrainRgbOf(c.height), c.rgb) << c.height;
}

TEST(TerrainTiles, TerrariumTilesDecodeFromPngAndWebp) {
  const QImage source = terrariumImage(4, 3, [](int col, int row) { return -20.5 + col * 100 + row * 0.25; });
  for (const char* format : {"PNG", "WEBP"}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);  // lossless WebP
    if (!writer.canWrite()) {
      ADD_FAILURE() << format << " cannot be written here: " << writer.errorString().toStdString();
      continue;
    }
    ASSERT_TRUE(writer.write(source)) << format;
    const auto heights = decodeTerrariumHeights(bytes);
    ASSERT_TRUE(heights) << format;
    EXPECT_EQ(heights->width, 4);
    EXPECT_EQ(heights->height, 3);
    EXPECT_FLOAT_EQ(heights->heights[0], -20.5f) << format;
    EXPECT_FLOAT_EQ(heights->heights[4 * 2 + 3], -20.5f + 300 + 0.5f) << format;
  }

  const QByteArray png = terraintest::pngOf(source);
  EXPECT_FALSE(decodeTerrariumHeights(QByteArray("not an image")));
  EXPECT_FALSE(decodeTerrariumHeights(png.left(png.size() / 2))) << "truncated";
  EXPECT_FALSE(decodeTerrariumHeights(terraintest::pngOf(terrariumImage(1, 5, [](int, int) { return 0.0; }))))
      << "narrower than 2 pixels";
  EXPECT_FALSE(decodeTerrariumHeights(terraintest::pngOf(QImage(5000, 2, QImage::Format_RGB888)))) << "too large";
}

TEST(TerrainTiles, AWindowIsCopiedOneToOneOrSampledBilinearly) {
  TerrariumHeights source;
  source.width = source.height = 512;
  for (int row = 0; row < 512; ++row)
    for (int col = 0; col < 512; ++col) source.heights.push_back(static_cast<float>(100 + col + 2 * row));

  // One to one: output (c, r) is source (c + left, r + top).
  const QImage copied = terraintest::decodedPng(encodeTerrainRgbWindow(source, 256, 0, 256));
  ASSERT_EQ(copied.size(), QSize(256, 256));
  EXPECT_NEAR(terrainHeightAt(copied, 0, 0), 100 + 256, 0.05);
  EXPECT_NEAR(terrainHeightAt(copied, 10, 20), 100 + 266 + 40, 0.05);
  EXPECT_NEAR(terrainHeightAt(copied, 255, 255), 100 + 511 + 510, 0.05);

  // Enlarged four times: pixel centres interpolate between source pixels, clamped at the edge.
  const QImage enlarged = terraintest::decodedPng(encodeTerrainRgbWindow(source, 0, 0, 64));
  EXPECT_NEAR(terrainHeightAt(enlarged, 0, 0), 100, 0.05);  // (-0.375, -0.375) clamps to (0, 0)
  EXPECT_NEAR(terrainHeightAt(enlarged, 5, 9), 100 + (5.5 * 0.25 - 0.5) + 2 * (9.5 * 0.25 - 0.5), 0.05);
  EXPECT_NEAR(terrainHeightAt(enlarged, 255, 255), 100 + 63.375 + 2 * 63.375, 0.05);

  EXPECT_THROW(encodeTerrainRgbWindow(TerrariumHeights{}, 0, 0, 256), std::runtime_error);
}

}  // namespace
}  // namespace grv
