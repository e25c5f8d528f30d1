#include "app/1_presentation/core/images/safe_image.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "app/1_presentation/core/images/network_image.h"
#include "app/core/supabase_client.h"
#include "platform/async/background_executor.h"
#include "platform/i18n/asset_root.h"
#include "platform/log/logger.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr auto kSafeImageFade = std::chrono::milliseconds(200);
constexpr auto kSafeImageFadeFrame = std::chrono::milliseconds(16);

std::string trimmedImageText(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The picture with the tint laid over it by multiplication, its transparency kept.
QImage tintedPicture(QImage image, const std::optional<QColor>& color) {
  if (!color || image.isNull()) return image;
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage tinted = image;
  QPainter painter(&tinted);
  painter.setCompositionMode(QPainter::CompositionMode_Multiply);
  painter.fillRect(tinted.rect(), *color);
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  painter.drawImage(0, 0, image);
  painter.end();
  return tinted;
}

// Reads an asset ("assets/...") no larger than the hints; a null image when it cannot be read.
QImage readSafeAsset(const std::string& path, DecodeHints hints, std::optional<QColor> color) {
  const auto root = assetRoot();
  if (!root) return {};
  const std::string relative = path.starts_with("assets/") ? path.substr(7) : path;
  // Asset paths come from code and data: nothing outside the asset folder is read.
  if (relative.find("..") != std::string::npos) return {};
  QImageReader reader(QString::fromStdString((*root / relative).string()));
  return tintedPicture(readPictureAt(reader, hints), color);
}

double safeImageSide(std::optional<double> side) {
  return side && std::isfinite(*side) && *side > 0 ? *side : -1;
}

int largerSide(const DecodeHints& hints) { return std::max(hints.width.value_or(0), hints.height.value_or(0)); }

}  // namespace

std::optional<ImageRef> classifyImageRef(const std::optional<std::string>& reference) {
  if (!reference) return std::nullopt;
  std::string path = trimmedImageText(*reference);
  if (path.empty()) return std::nullopt;
  ImageRefKind kind = ImageRefKind::storage;
  if (path.starts_with("http://") || path.starts_with("https://")) {
    kind = ImageRefKind::network;
  } else if (path.starts_with("assets/")) {
    kind = ImageRefKind::asset;
  }
  return ImageRef{kind, std::move(path)};
}

std::string storageImageAddress(const std::string& path) {
  const auto slash = path.find('/');
  const std::string bucket = slash == std::string::npos ? path : path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
  if (!hasSupabaseClient()) return "/storage/v1/object/public/" + path;
  return supabase().storagePublicUrl(bucket, rest);
}

QColor imageLoadingColor() {
  const auto& colors = ui::currentTheme().colors;
  if (colors.surfaceContainerHighest.isValid()) return colors.surfaceContainerHighest;
  return colors.surface.isValid() ? colors.surface : QColor(0xE6, 0xE6, 0xE6);
}

void paintMissingImage(QPainter& painter, const QRectF& box) {
  painter.fillRect(box, imageLoadingColor());
  const auto& colors = ui::currentTheme().colors;
  QColor ink = colors.onSurfaceVariant.isValid() ? colors.onSurfaceVariant : colors.onSurface;
  if (!ink.isValid()) ink = QColor(0x49, 0x45, 0x4F);
  // A 24-pixel picture frame with a mountain, struck through: the picture is not available.
  const double size = std::min({24.0, box.width(), box.height()});
  if (size < 4) return;
  QRectF icon(0, 0, size, size);
  icon.moveCenter(box.center());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(ink, std::max(1.0, size / 12));
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const QRectF frame = icon.adjusted(size * 0.12, size * 0.12, -size * 0.12, -size * 0.12);
  painter.drawRoundedRect(frame, size * 0.08, size * 0.08);
  QPainterPath mountain;
  mountain.moveTo(frame.left(), frame.bottom() - frame.height() * 0.2);
  mountain.lineTo(frame.left() + frame.width() * 0.35, frame.top() + frame.height() * 0.45);
  mountain.lineTo(frame.left() + frame.width() * 0.6, frame.bottom() - frame.height() * 0.3);
  mountain.lineTo(frame.right(), frame.top() + frame.height() * 0.5);
  painter.drawPath(mountain);
  painter.drawLine(icon.topLeft() + QPointF(size * 0.05, size * 0.05), icon.bottomRight() - QPointF(size * 0.05, size * 0.05));
  painter.restore();
}

SafeImageView::SafeImageView(std::optional<std::string> reference, SafeImageOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  current_ = classifyImageRef(reference);
  fallback_ = classifyImageRef(options_.fallbackPath);
  const double width = safeImageSide(options_.width);
  const double height = safeImageSide(options_.height);
  if (width > 0) setFixedWidth(static_cast<int>(std::lround(width)));
  if (height > 0) setFixedHeight(static_cast<int>(std::lround(height)));
  if (!current_ && !fallback_) {
    logger().debug("safeAssetImage: no image and no fallback given");
    shown_ = Shown::missing;
    return;
  }
  if (!current_) {
    current_ = fallback_;
    fallback_.reset();
  }
  if (width > 0 && height > 0) {
    hints_ = appDecodeHints(width, height, appDevicePixelRatio(this));
    hintsFromSize_ = true;
  } else {
    hints_ = appDecodeHints(options_.width, options_.height, appDevicePixelRatio(this));
  }
}

SafeImageView::~SafeImageView() = default;

QSize SafeImageView::sizeHint() const {
  const double width = safeImageSide(options_.width);
  const double height = safeImageSide(options_.height);
  if (width > 0 && height > 0) return QSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
  if (!picture_.isNull() && width > 0)
    return QSize(static_cast<int>(std::lround(width)),
                 static_cast<int>(std::lround(width * picture_.height() / std::max(1, picture_.width()))));
  if (!picture_.isNull() && height > 0)
    return QSize(static_cast<int>(std::lround(height * picture_.width() / std::max(1, picture_.height()))),
                 static_cast<int>(std::lround(height)));
  return QSize(width > 0 ? static_cast<int>(width) : 48, height > 0 ? static_cast<int>(height) : 48);
}

void SafeImageView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (started_ || !current_ || shown_ == Shown::missing) return;
  // The picture is asked for one turn after the view is first shown, when its layout has
  // settled and the space it gets is known.
  QPointer<SafeImageView> self(this);
  startTimer_ = scheduler().post([self] {
    if (self) self->start();
  });
}

void SafeImageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (hintsFromSize_ || !current_) return;
  const std::optional<double> width = options_.width ? options_.width : std::optional<double>(this->width());
  const std::optional<double> height = options_.height ? options_.height : std::optional<double>(this->height());
  const DecodeHints next = appDecodeHints(width, height, appDevicePixelRatio(this));
  if (!started_) {
    hints_ = next;
  } else if (current_->kind == ImageRefKind::asset && !showsFallback_) {
    updateAsset(current_->path, next);
  }
}

void SafeImageView::start() {
  if (started_ || !current_) return;
  started_ = true;
  load(*current_, false);
}

void SafeImageView::updateAsset(std::string path, DecodeHints hints) {
  const bool samePath = current_ && current_->kind == ImageRefKind::asset && current_->path == path;
  if (samePath && largerSide(hints) <= largerSide(hints_)) return;
  hints_ = hints;
  current_ = ImageRef{ImageRefKind::asset, std::move(path)};
  if (started_) load(*current_, false);
}

void SafeImageView::load(ImageRef ref, bool fallbackAttempt) {
  ++generation_;
  showsFallback_ = fallbackAttempt;
  switch (ref.kind) {
    case ImageRefKind::asset:
      logger().debug("Loading asset image: " + ref.path);
      loadAsset(ref.path, fallbackAttempt, false);
      return;
    case ImageRefKind::network:
      logger().debug("Loading network image: " + ref.path);
      loadNetwork(ref.path, false, fallbackAttempt);
      return;
    case ImageRefKind::storage: {
      std::string address = storageImageAddress(ref.path);
      logger().debug("Resolved storage image → " + address);
      loadNetwork(std::move(address), true, fallbackAttempt);
      return;
    }
  }
}

void SafeImageView::loadAsset(std::string path, bool fallbackAttempt, bool asPreview) {
  QPointer<SafeImageView> self(this);
  const std::uint64_t generation = generation_;
  const DecodeHints hints = hints_;
  const std::optional<QColor> color = options_.color;
  spawnFn([self, generation, path, hints, color, fallbackAttempt, asPreview]() -> Task<void> {
    auto read = [path, hints, color] { return readSafeAsset(path, hints, color); };
    BackgroundExecutor pool;
    QImage image = co_await pool.run(std::move(read));
    if (!self || self->generation_ != generation) co_return;
    if (asPreview) {
      // The fallback shown while a web picture loads; when it is missing the loading box stays.
      if (!image.isNull() && self->shown_ == Shown::loading) {
        self->preview_ = image;
        self->update();
      }
      co_return;
    }
    if (image.isNull()) {
      logger().warning("Asset not found: " + path);
      self->fail(fallbackAttempt);
      co_return;
    }
    self->showPicture(std::move(image));
  });
}

void SafeImageView::loadNetwork(std::string address, bool storage, bool fallbackAttempt) {
  address_ = address;
  if (!fallbackAttempt && fallback_ && fallback_->kind == ImageRefKind::asset) loadAsset(fallback_->path, false, true);
  QPointer<SafeImageView> self(this);
  const std::uint64_t generation = generation_;
  const DecodeHints hints = hints_;
  const std::optional<QColor> color = options_.color;
  spawnFn([self, generation, address, hints, color, storage, fallbackAttempt]() -> Task<void> {
    QImage image;
    std::string error;
    try {
      image = co_await fetchNetworkImage(address, hints);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!self || self->generation_ != generation) co_return;
    if (image.isNull()) {
      logger().warning(std::string(storage ? "Failed to load storage image: " : "Failed to load network image: ") +
                       address + " (" + error + ")");
      self->fail(fallbackAttempt);
      co_return;
    }
    self->showPicture(tintedPicture(std::move(image), color));
  });
}

void SafeImageView::fail(bool fallbackAttempt) {
  // A fallback is tried once: the fallback attempt has no fallback of its own.
  if (!fallbackAttempt && fallback_) {
    const ImageRef fallback = *fallback_;
    current_ = fallback;
    load(fallback, true);
    return;
  }
  picture_ = QImage();
  preview_ = QImage();
  setShown(Shown::missing);
  if (emptyOnFailure_) {
    setFixedSize(0, 0);
    hide();
    updateGeometry();
  }
  update();
}

void SafeImageView::showPicture(QImage image) {
  picture_ = std::move(image);
  const bool wasLoading = shown_ == Shown::loading && preview_.isNull();
  preview_ = QImage();
  setShown(Shown::picture);
  updateGeometry();
  if (wasLoading) {
    fading_ = true;
    fadeStart_ = scheduler().now();
    QPointer<SafeImageView> self(this);
    fadeTimer_ = scheduler().every(kSafeImageFadeFrame, [self] {
      if (!self) return;
      if (scheduler().now() - self->fadeStart_ >= kSafeImageFade) {
        self->fading_ = false;
        self->fadeTimer_.cancel();
      }
      self->update();
    });
  }
  update();
}

void SafeImageView::setShown(Shown shown) { shown_ = shown; }

void SafeImageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF box = rect();
  if (shown_ == Shown::missing) {
    if (!emptyOnFailure_) paintMissingImage(painter, box);
    return;
  }
  const QImage& shownImage = shown_ == Shown::picture ? picture_ : preview_;
  double opacity = 1.0;
  if (shown_ == Shown::picture && fading_) {
    const double elapsed = std::chrono::duration<double>(scheduler().now() - fadeStart_).count();
    opacity = std::clamp(elapsed / std::chrono::duration<double>(kSafeImageFade).count(), 0.0, 1.0);
  }
  if (shownImage.isNull() || opacity < 1.0) painter.fillRect(box, imageLoadingColor());
  if (shownImage.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setOpacity(opacity);
  const auto [target, source] = fittedPicture(QSizeF(shownImage.size()), box, options_.fit);
  painter.setClipRect(box);
  painter.drawImage(target, shownImage, source);
}

QWidget* safeAssetImage(std::optional<std::string> reference, SafeImageOptions options, QWidget* parent) {
  return new SafeImageView(std::move(reference), std::move(options), parent);
}

QWidget* assetOrEmpty(const std::string& path, std::optional<double> width, std::optional<double> height, QWidget* parent) {
  if (trimmedImageText(path).empty()) {
    auto* empty = new QWidget(parent);
    empty->setFixedSize(0, 0);
    return empty;
  }
  SafeImageOptions options;
  options.width = width;
  options.height = height;
  options.fit = BoxFit::contain;
  auto* view = new SafeImageView(path, std::move(options), parent);
  view->setEmptyOnFailure(true);
  return view;
}

}  // namespace grv
