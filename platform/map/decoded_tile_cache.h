#pragma once
// DecodedTileCache: the decoded tile images a map view holds, and the decoding itself.
//
// The cache keeps at most its budget of image bytes (64 MiB unless told otherwise), or more when
// the view needs more: a tile drawn in the latest frame, or added since, is never dropped. When
// it must drop, the least recently drawn tiles go first.
//
// decode() turns an encoded image (PNG, JPEG, WebP, ...) into a premultiplied image with the
// colour matrix applied, scaled down to the side it is drawn at, so that a server's 2048-pixel
// tiles take no more of the budget than 256-pixel ones. It blocks: run it on the
// BackgroundExecutor. Images larger than kMaxEncodedBytes or kMaxSide pixels a side are refused
// before they are decoded.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <QByteArray>
#include <QImage>

#include "platform/map/color_matrix.h"
#include "platform/map/tile_source.h"

namespace grv::map {

struct DecodedTile {
  QImage image;          // null when the bytes were no usable image
  std::string error;     // what was wrong with them
  bool onLoopThread = false;  // decoded on the loop's thread (it never should be)
  bool ok() const { return !image.isNull(); }
};

class DecodedTileCache {
 public:
  static constexpr qsizetype kMaxEncodedBytes = 16 << 20;
  static constexpr int kMaxSide = 2048;
  static constexpr std::size_t kDefaultBudgetBytes = std::size_t{64} << 20;

  struct Key {
    std::uint64_t layer = 0;
    TileCoord coord;
    auto operator<=>(const Key&) const = default;
  };

  explicit DecodedTileCache(std::size_t budgetBytes = kDefaultBudgetBytes) : budget_(budgetBytes) {}

  // keptSide: the most pixels a side of the decoded image (0: as large as it came).
  static DecodedTile decode(const QByteArray& bytes, const std::optional<ColorMatrix>& matrix, int keptSide = 0);

  bool contains(const Key& key) const { return entries_.contains(key); }
  // The image, marked as drawn in `frame`; null when not held.
  const QImage* draw(const Key& key, std::uint64_t frame);
  // Adds an image (replacing one under the key) after `frame` was drawn; it is kept at least
  // until the next frame has been drawn.
  void insert(const Key& key, QImage image, std::uint64_t frame);
  // Drops least recently drawn images (not drawn in `frame`, not added after it) until the budget
  // holds.
  void trim(std::uint64_t frame);
  void removeLayer(std::uint64_t layer);

  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return entries_.size(); }
  std::size_t budget() const { return budget_; }
  void setBudget(std::size_t bytes) { budget_ = bytes; }

 private:
  struct Entry {
    QImage image;
    std::size_t bytes = 0;
    std::uint64_t lastUse = 0;
    std::uint64_t lastDrawn = 0;
  };
  std::map<Key, Entry> entries_;
  std::size_t bytes_ = 0;
  std::size_t budget_;
};

}  // namespace grv::map
