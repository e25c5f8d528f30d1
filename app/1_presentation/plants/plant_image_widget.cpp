#include "app/1_presentation/plants/plant_image_widget.h"

#include <QEvent>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "app/1_presentation/core/plant_ui/variety_image_scope.h"
#include "app/4_infrastructure/mappers/plant_codes.h"
#include "platform/async/background_executor.h"
#include "platform/log/logger.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr double kSpinnerSize = 36.0;
constexpr auto kSpinnerFrame = std::chrono::milliseconds(50);

// Reads a picture file (any format, told by its content) at most `hints` large.
QImage readPlantPicture(const std::filesystem::path& file, DecodeHints hints) {
  QImageReader reader(QString::fromStdString(file.string()));
  return readPictureAt(reader, hints);
}

QColor spinnerColor(const QWidget* widget) {
  const QColor primary = ui::currentTheme().colors.primary;
  return primary.isValid() ? primary : widget->palette().color(QPalette::Highlight);
}

}  // namespace

std::optional<int> plantThumbSizeForFixed(int px) {
  for (int width : kPlantThumbWidths)
    if (width >= px) return width;
  return std::nullopt;
}

PersistentPlantImage::PersistentPlantImage(const Plant& plant, PlantImageOptions options, QWidget* parent)
    : QWidget(parent),
      plantId_(plant.id),
      priorityUrl_(plant.getPriorityImageUrl()),
      placeholder_(PlantPlaceholderLook::of(plant)),
      options_(std::move(options)) {
  if (!options_.requests) options_.requests = PlantImageRequests::process();
  const QSize preferred = sizeHint();
  if (preferred.isValid()) resize(preferred);
}

PersistentPlantImage::~PersistentPlantImage() {
  refreshTimer_.cancel();
  spinnerTimer_.cancel();
}

std::string PersistentPlantImage::address() const { return options_.imageUrl.value_or(priorityUrl_); }

void PersistentPlantImage::setSource(std::optional<std::string> imageUrl, std::string slot) {
  if (imageUrl == options_.imageUrl && slot == options_.slot) return;
  options_.imageUrl = std::move(imageUrl);
  options_.slot = std::move(slot);
  scheduleRefresh();
}

QSize PersistentPlantImage::sizeHint() const {
  auto side = [](const std::optional<double>& v) {
    return v && std::isfinite(*v) && *v > 0 ? static_cast<int>(std::ceil(*v)) : -1;
  };
  return QSize(side(options_.width), side(options_.height));
}

PlantImageRequests& PersistentPlantImage::requests() const { return *options_.requests; }

void PersistentPlantImage::scheduleRefresh() {
  if (refreshTimer_.isActive()) return;
  refreshTimer_ = scheduler().post([self = QPointer<PersistentPlantImage>(this)] {
    if (self) self->refresh();
  });
}

void PersistentPlantImage::refresh() {
  if (!isVisible()) return;  // asked again when shown
  const double logicalWidth = width() > 0 ? width() : options_.width.value_or(0);
  const double logicalHeight = height() > 0 ? height() : options_.height.value_or(0);
  const std::optional<int> fixed =
      options_.fixedPx ? options_.fixedPx : options_.fullSize ? std::optional<int>(1024) : std::nullopt;
  hints_ = appDecodeHints(logicalWidth, logicalHeight, appDevicePixelRatio(this), fixed);
  const std::optional<int> thumbWidth = options_.fixedPx ? plantThumbSizeForFixed(*options_.fixedPx)
                                                         : plantThumbSizeFor(hints_.width, hints_.height);

  const std::string url = address();
  const std::string& slotName = options_.slot;
  const std::optional<std::string> thumbUrl = plantThumbUrl(url, thumbWidth.value_or(800));
  std::string primaryKey, fallbackKey;
  if (!thumbUrl) {
    primaryKey = PlantImageRequests::originalKey(plantId_, slotName, url);
  } else if (!thumbWidth) {
    primaryKey = PlantImageRequests::originalKey(plantId_, slotName, url);
    fallbackKey = PlantImageRequests::thumbKey(plantId_, slotName, *thumbUrl, 800);
  } else {
    primaryKey = PlantImageRequests::thumbOrOriginalKey(plantId_, slotName, *thumbUrl);
  }

  if (primaryKey == primary_.key && fallbackKey == fallback_.key) {
    settle();  // the same pictures; perhaps decoded at another size
    return;
  }
  ++generation_;
  primary_ = Track{primaryKey, requests().finished(primaryKey)};
  fallback_ = Track{fallbackKey, fallbackKey.empty() ? std::nullopt : requests().finished(fallbackKey)};

  auto shared = options_.requests;
  const std::int64_t id = plantId_;
  if (!thumbUrl) {
    follow(primary_, [shared, id, slotName, url] { return shared->original(id, slotName, url); });
  } else if (!thumbWidth) {
    follow(primary_, [shared, id, slotName, url] { return shared->original(id, slotName, url); });
    follow(fallback_, [shared, id, slotName, thumb = *thumbUrl] { return shared->thumb(id, slotName, thumb, 800); });
  } else {
    follow(primary_, [shared, id, slotName, url, thumb = *thumbUrl, px = *thumbWidth] {
      return shared->thumbOrOriginal(id, slotName, url, thumb, px);
    });
  }
  settle();
}

void PersistentPlantImage::follow(Track& track, std::function<Task<PlantPictureFile>()> start) {
  if (track.key.empty() || track.result) return;
  const bool isPrimary = &track == &primary_;
  spawnFn([self = QPointer<PersistentPlantImage>(this), generation = generation_, isPrimary,
           start = std::move(start)]() -> Task<void> {
    PlantPictureFile file = co_await start();
    if (!self || self->generation_ != generation) co_return;
    (isPrimary ? self->primary_ : self->fallback_).result = std::move(file);
    self->settle();
  });
}

void PersistentPlantImage::settle() {
  auto fileOf = [](const Track& t) -> const std::filesystem::path* {
    return t.result && *t.result ? &**t.result : nullptr;
  };
  const std::filesystem::path* file = fileOf(primary_);
  bool pending = false;
  if (!file && !fallback_.key.empty()) {
    file = fileOf(fallback_);
    pending = !file && !fallback_.result;
  } else if (!file) {
    pending = !primary_.result;
  }
  if (!file) {
    shownFile_.reset();
    setShown(pending ? Shown::spinner : Shown::placeholder);
    return;
  }
  shownFile_ = *file;
  if (decodedFile_ == shownFile_ && decodedHints_ == hints_ && !picture_.isNull()) {
    setShown(Shown::picture);
    return;
  }
  if (picture_.isNull()) setShown(Shown::spinner);  // until the picture is decoded
  decode(*file);
}

void PersistentPlantImage::decode(std::filesystem::path file) {
  const DecodeHints hints = hints_;
  spawnFn([self = QPointer<PersistentPlantImage>(this), file, hints]() -> Task<void> {
    QImage image;
    try {
      auto read = [file, hints] { return readPlantPicture(file, hints); };
      BackgroundExecutor executor;
      image = co_await executor.run(std::move(read));
    } catch (...) {
      image = QImage();
    }
    // Only the picture still wanted, at the size still wanted, is taken.
    if (!self || self->shownFile_ != PlantPictureFile(file) || !(self->hints_ == hints)) co_return;
    if (image.isNull()) {
      logger().debug("Cannot read the plant picture " + file.string());
      self->picture_ = QImage();
      self->setShown(Shown::placeholder);
      co_return;
    }
    self->picture_ = std::move(image);
    self->decodedFile_ = file;
    self->decodedHints_ = hints;
    self->setShown(Shown::picture);
  });
}

void PersistentPlantImage::setShown(Shown shown) {
  shown_ = shown;
  if (shown_ == Shown::spinner && isVisible()) {
    if (!spinnerTimer_.isActive()) {
      spinnerTimer_ = scheduler().every(kSpinnerFrame, [self = QPointer<PersistentPlantImage>(this)] {
        if (!self) return;
        ++self->spinnerStep_;
        self->update();
      });
    }
  } else {
    spinnerTimer_.cancel();
  }
  const int mandalaPx = PlantMandalas::decodeWidthFor(width(), appDevicePixelRatio(this));
  if (shown_ == Shown::placeholder && mandalaPx != mandalaPx_) {
    mandalaPx_ = mandalaPx;
    if (auto loaded = PlantMandalas::loaded(placeholder_.mandalaAsset, mandalaPx)) {
      mandala_ = *loaded;
    } else {
      spawnFn([self = QPointer<PersistentPlantImage>(this), asset = placeholder_.mandalaAsset,
               mandalaPx]() -> Task<void> {
        QImage image = co_await PlantMandalas::load(asset, mandalaPx);
        if (!self || self->mandalaPx_ != mandalaPx || image.isNull()) co_return;
        self->mandala_ = std::move(image);
        self->update();
      });
    }
  }
  update();
}

void PersistentPlantImage::paintContent(QPainter& painter, const QRectF& box) const {
  switch (shown_) {
    case Shown::picture: {
      const auto [target, source] =
          fittedPicture(QSizeF(picture_.size()), box, options_.fit.value_or(BoxFit::contain));
      painter.save();
      painter.setClipRect(box, Qt::IntersectClip);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(target, picture_, source);
      painter.restore();
      return;
    }
    case Shown::placeholder:
      paintPlantPlaceholder(painter, box, placeholder_, mandala_);
      return;
    case Shown::spinner: {
      const double size = std::min({kSpinnerSize, box.width(), box.height()});
      if (size <= 2) return;
      const double stroke = std::max(1.5, std::min(4.0, size / 9.0));
      QRectF ring(0, 0, size - stroke, size - stroke);
      ring.moveCenter(box.center());
      QPen pen(spinnerColor(this), stroke);
      pen.setCapStyle(Qt::SquareCap);
      painter.save();
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(pen);
      const double phase = spinnerStep_ * std::numbers::pi / 24.0;
      const int start = static_cast<int>(90 * 16 - spinnerStep_ * 30 * 16);
      const int span = static_cast<int>((60 + 200 * std::abs(std::sin(phase))) * 16);
      painter.drawArc(ring, start, -span);
      painter.restore();
      return;
    }
  }
}

void PersistentPlantImage::paintEvent(QPaintEvent*) {
  const QRectF box(rect());
  if (!options_.oval) {
    QPainter painter(this);
    paintContent(painter, box);
    return;
  }
  // Inside the inscribed circle, with a smooth edge: painted on a layer, then kept only where
  // an antialiased circle mask covers it.
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (box.size() * ratio).toSize();
  QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
  mask.setDevicePixelRatio(ratio);
  mask.fill(Qt::transparent);
  {
    QPainter onMask(&mask);
    onMask.setRenderHint(QPainter::Antialiasing);
    onMask.setPen(Qt::NoPen);
    onMask.setBrush(Qt::black);
    onMask.drawEllipse(box);
  }
  QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  {
    QPainter onLayer(&layer);
    paintContent(onLayer, box);
    onLayer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    onLayer.drawImage(QPointF(0, 0), mask);
  }
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), layer);
}

void PersistentPlantImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scheduleRefresh();
}

void PersistentPlantImage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  scheduleRefresh();
  setShown(shown_);  // the spinner turns while shown
}

void PersistentPlantImage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  spinnerTimer_.cancel();
}

Task<void> PersistentPlantImage::prefetch(std::int64_t plantId, std::string address, std::string slot, int px,
                                          std::shared_ptr<PlantImageRequests> requests) {
  if (address.empty()) co_return;
  if (!requests) requests = PlantImageRequests::process();
  const std::optional<int> thumbWidth = plantThumbSizeForFixed(px);
  const std::optional<std::string> thumbUrl = plantThumbUrl(address, thumbWidth.value_or(800));
  try {
    if (!thumbUrl) {
      co_await requests->original(plantId, slot, address);
    } else if (!thumbWidth) {
      co_await requests->thumb(plantId, slot, *thumbUrl, 800);
    } else {
      co_await requests->thumbOrOriginal(plantId, slot, address, *thumbUrl, *thumbWidth);
    }
  } catch (...) {
    logger().debug("PersistentPlantImage: prefetch failed for plant " + std::to_string(plantId));
  }
}

// ---- PlantImageWidget ----

PlantImageWidget::PlantImageWidget(const Plant& plant, PlantImageOptions options, QWidget* parent)
    : QWidget(parent), ownUrl_(options.imageUrl), ownSlot_(options.slot) {
  if (!options.fit) options.fit = BoxFit::cover;
  image_ = new PersistentPlantImage(plant, std::move(options), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(image_);
  if (image_->sizeHint().isValid()) resize(image_->sizeHint());
  resolveScope();
}

bool PlantImageWidget::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) resolveScope();
  return QWidget::event(event);
}

void PlantImageWidget::resolveScope() {
  VarietyImageScope* scope = VarietyImageScope::maybeOf(this);
  if (scope != scope_.data()) {
    scope_ = scope;
    scopeChanges_ = scope ? scope->listen([this](const VarietyImageScopeData&) { applySource(); }) : Subscription();
  }
  applySource();
}

void PlantImageWidget::applySource() {
  if (!ownUrl_ && scope_) {
    const VarietyImageScopeData& data = scope_->data();
    if (data.plantId == image_->plantId() && !data.imageUrl.empty()) {
      image_->setSource(data.imageUrl, data.slot);
      return;
    }
  }
  image_->setSource(ownUrl_, ownSlot_);
}

}  // namespace grv
