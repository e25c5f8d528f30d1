#include "platform/map/decoded_tile_cache.h"

#include <algorithm>
#include <vector>

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QThread>

namespace grv::map {

DecodedTile DecodedTileCache::decode(const QByteArray& bytes, const std::optional<ColorMatrix>& matrix,
                                     int keptSide) {
  DecodedTile out;
  const auto* app = QCoreApplication::instance();
  out.onLoopThread = app && QThread::currentThread() == app->thread();
  if (bytes.isEmpty()) {
    out.error = "empty tile";
    return out;
  }
  if (bytes.size() > kMaxEncodedBytes) {
    out.error = "tile of " + std::to_string(bytes.size()) + " bytes is too large";
    return out;
  }
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide)) {
    out.error = "tile image of " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                " pixels is too large";
    return out;
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    out.error = "not a readable image: " + reader.errorString().toStdString();
    return out;
  }
  if (image.width() > kMaxSide || image.height() > kMaxSide) {
    out.error = "tile image is too large";
    return out;
  }
  if (keptSide > 0 && (image.width() > keptSide || image.height() > keptSide))
    image = image.scaled(keptSide, keptSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  out.image = matrix ? applyColorMatrix(image, *matrix) : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return out;
}

const QImage* DecodedTileCache::draw(const Key& key, std::uint64_t frame) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  it->second.lastUse = frame;
  it->second.lastDrawn = frame;
  return &it->second.image;
}

void DecodedTileCache::insert(const Key& key, QImage image, std::uint64_t frame) {
  const auto bytes = static_cast<std::size_t>(image.sizeInBytes());
  auto [it, added] = entries_.try_emplace(key);
  if (!added) bytes_ -= it->second.bytes;
  // Due in the next frame: kept until that frame has been drawn without it.
  it->second = Entry{std::move(image), bytes, frame + 1, 0};
  bytes_ += bytes;
  trim(frame);
}

void DecodedTileCache::trim(std::uint64_t frame) {
  if (bytes_ <= budget_) return;
  std::vector<std::map<Key, Entry>::iterator> candidates;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    const bool inFrame = it->second.lastDrawn == frame && frame != 0;
    const bool due = it->second.lastUse > frame;
    if (!inFrame && !due) candidates.push_back(it);
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return a->second.lastUse < b->second.lastUse; });
  for (auto it : candidates) {
    if (bytes_ <= budget_) break;
    bytes_ -= it->second.bytes;
    entries_.erase(it);
  }
}

void DecodedTileCache::removeLayer(std::uint64_t layer) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->first.layer == layer) {
      bytes_ -= it->second.bytes;
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace grv::map
