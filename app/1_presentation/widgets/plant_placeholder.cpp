#include "app/1_presentation/widgets/plant_placeholder.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "app/1_presentation/core/images/decode_hints.h"
#include "platform/async/background_executor.h"
#include "platform/async/completer.h"
#include "platform/i18n/asset_root.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

struct MandalaEntry {
  Completer<QImage> done;
  std::optional<QImage> image;
};

// Loop only: the mandalas asked for so far.
std::map<std::string, std::shared_ptr<MandalaEntry>>& mandalaTable() {
  static std::map<std::string, std::shared_ptr<MandalaEntry>> table;
  return table;
}

// The width of the drawn mandalas as stored.
constexpr int kMandalaStoredWidth = 512;

std::string mandalaKey(const std::string& assetPath, int px) { return assetPath + "@" + std::to_string(px); }

// "assets/images/x.png" inside the asset folder; empty when there is no asset folder.
QString mandalaAssetFile(const std::string& assetPath) {
  const auto root = assetRoot();
  if (!root) return {};
  std::string_view relative = assetPath;
  if (relative.starts_with("assets/")) relative.remove_prefix(7);
  return QString::fromStdString((*root / std::string(relative)).string());
}

}  // namespace

PlantPlaceholderLook PlantPlaceholderLook::of(const Plant& plant) {
  return PlantPlaceholderLook{plant.getClimatezoneColorRange(), plant.getMandalaBgImg()};
}

void paintPlantPlaceholder(QPainter& painter, const QRectF& box, const PlantPlaceholderLook& look,
                           const QImage& mandala) {
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  const double centreX = box.center().x();
  QLinearGradient gradient(QPointF(centreX, box.center().y() + 0.6 * box.height() / 2.0), QPointF(centreX, box.top()));
  const auto& colors = look.colors;
  if (colors.empty()) {
    gradient.setColorAt(0, QColor::fromRgba(0xFFBDBDBD));
  } else {
    for (std::size_t i = 0; i < colors.size(); ++i) {
      const double stop = colors.size() == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
      gradient.setColorAt(stop, QColor::fromRgba(colors[i]));
    }
  }
  painter.fillRect(box, gradient);
  if (!mandala.isNull() && mandala.width() > 0) {
    const double height = box.width() * mandala.height() / mandala.width();
    const QRectF target(box.left(), box.center().y() - height / 2.0, box.width(), height);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, mandala);
  }
  painter.restore();
}

int PlantMandalas::decodeWidthFor(double logicalWidth, double ratio) {
  if (!std::isfinite(logicalWidth) || logicalWidth <= 0) return 0;
  const double pixels = logicalWidth * (std::isfinite(ratio) && ratio > 0 ? ratio : 1.0);
  if (pixels >= kMandalaStoredWidth) return 0;
  return std::min(kMandalaStoredWidth, 32 * static_cast<int>(std::ceil(pixels / 32.0)));
}

std::optional<QImage> PlantMandalas::loaded(const std::string& assetPath, int px) {
  auto it = mandalaTable().find(mandalaKey(assetPath, px));
  if (it == mandalaTable().end()) return std::nullopt;
  return it->second->image;
}

Task<QImage> PlantMandalas::load(std::string assetPath, int px) {
  auto& table = mandalaTable();
  const std::string key = mandalaKey(assetPath, px);
  std::shared_ptr<MandalaEntry> entry;
  if (auto it = table.find(key); it != table.end()) {
    entry = it->second;
  } else {
    entry = std::make_shared<MandalaEntry>();
    table.emplace(key, entry);
    spawnFn([entry, file = mandalaAssetFile(assetPath), px]() -> Task<void> {
      QImage image;
      try {
        auto decode = [file, px] {
          QImageReader reader(file);
          reader.setDecideFormatFromContent(true);
          const QSize stored = reader.size();
          if (px > 0 && stored.isValid() && stored.width() > px) {
            const int height = std::max(1, static_cast<int>(std::lround(1.0 * stored.height() * px / stored.width())));
            reader.setScaledSize(QSize(px, height));  // smooth scaling by the reader
          }
          return reader.read();
        };
        BackgroundExecutor executor;
        image = co_await executor.run(std::move(decode));
      } catch (...) {
        image = QImage();
      }
      entry->image = image;
      entry->done.complete(image);
    });
  }
  co_return co_await entry->done.future();
}

PlantPlaceholder::PlantPlaceholder(const Plant& plant, QWidget* parent)
    : QWidget(parent), look_(PlantPlaceholderLook::of(plant)), growtype_(plant.growtype) {
  logger().debug("Building placeholder for " + plant.name_latin + " (" + plant.growtype + ")");
  requestMandala();
}

void PlantPlaceholder::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  requestMandala();
}

void PlantPlaceholder::requestMandala() {
  const int px = PlantMandalas::decodeWidthFor(width(), appDevicePixelRatio(this));
  if (px == mandalaPx_) return;
  mandalaPx_ = px;
  if (auto image = PlantMandalas::loaded(look_.mandalaAsset, px)) {
    mandala_ = *image;
    if (mandala_.isNull()) logger().debug("Mandala image not found for growtype " + growtype_);
    update();
    return;
  }
  spawnFn([self = QPointer<PlantPlaceholder>(this), asset = look_.mandalaAsset, px]() -> Task<void> {
    QImage image = co_await PlantMandalas::load(asset, px);
    if (!self || self->mandalaPx_ != px) co_return;
    if (image.isNull()) {
      logger().debug("Mandala image not found for growtype " + self->growtype_);
      co_return;
    }
    self->mandala_ = std::move(image);
    self->update();
  });
}

void PlantPlaceholder::paintEvent(QPaintEvent*) {
  requestMandala();  // a hidden widget hears of its size only when shown or drawn
  QPainter painter(this);
  paintPlantPlaceholder(painter, QRectF(rect()), look_, mandala_);
}

}  // namespace grv
