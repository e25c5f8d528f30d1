#include "app/1_presentation/core/widgets/asset_image.h"

#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <memory>
#include <vector>

#include "platform/async/background_executor.h"
#include "platform/i18n/asset_root.h"
#include "platform/log/logger.h"

namespace grv {

namespace {
struct AssetImageEntry {
  bool decoded = false;
  bool loading = false;
  QImage image;
  std::vector<std::pair<QPointer<QObject>, std::function<void(const QImage&)>>> waiting;
};

QHash<QString, std::shared_ptr<AssetImageEntry>>& assetImageCache() {
  static QHash<QString, std::shared_ptr<AssetImageEntry>> cache;
  return cache;
}
}  // namespace

QImage cachedAssetImage(const QString& relativePath) {
  auto it = assetImageCache().constFind(relativePath);
  return it == assetImageCache().constEnd() ? QImage() : (*it)->image;
}

void loadAssetImage(const QString& relativePath, QObject* receiver, std::function<void(const QImage&)> done) {
  auto& slot = assetImageCache()[relativePath];
  if (!slot) slot = std::make_shared<AssetImageEntry>();
  auto entry = slot;
  if (entry->decoded) {
    done(entry->image);
    return;
  }
  entry->waiting.emplace_back(receiver, std::move(done));
  if (entry->loading) return;
  entry->loading = true;
  const auto root = assetRoot();
  const QString file = root ? QString::fromStdString((*root / relativePath.toStdString()).string()) : QString();
  spawnFn([entry, file, relativePath]() -> Task<void> {
    BackgroundExecutor pool;
    auto decode = [file] {
      QImageReader reader(file);
      return reader.read();
    };
    QImage image = co_await pool.run(std::move(decode));
    if (image.isNull()) logger().warning("A picture of the app could not be read: " + relativePath.toStdString());
    entry->image = image;
    entry->decoded = true;
    entry->loading = false;
    auto waiting = std::move(entry->waiting);
    for (auto& [who, callback] : waiting) {
      if (who) callback(image);
    }
  });
}

void showAssetImage(QLabel* label, const QString& relativePath, int height) {
  label->setFixedHeight(height);
  label->setAlignment(Qt::AlignCenter);
  QPointer<QLabel> target = label;
  loadAssetImage(relativePath, label, [target, height](const QImage& image) {
    if (!target || image.isNull()) return;
    const qreal ratio = target->devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(image.scaledToHeight(static_cast<int>(height * ratio), Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    target->setPixmap(pixmap);
  });
}

}  // namespace grv
