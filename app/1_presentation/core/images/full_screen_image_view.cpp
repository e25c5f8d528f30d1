#include "app/1_presentation/core/images/full_screen_image_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/1_presentation/core/images/box_fit.h"
#include "app/1_presentation/core/images/network_image.h"
#include "platform/async/background_executor.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr double kFullScreenMinScale = 1.0;
constexpr double kFullScreenMaxScale = 8.0;
constexpr auto kFullScreenSpinnerFrame = std::chrono::milliseconds(50);

// A strong blur (about sigma 14 at screen size): the picture shrunk to a few dozen pixels and
// drawn large again with smoothing, twice.
QImage fullScreenBackdrop(QImage image) {
  if (image.isNull()) return image;
  const QSize small = image.size().scaled(QSize(48, 48), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  QImage out = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  out = out.scaled(small * 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  out = out.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return out.scaled(small * 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Closes the view's modal on Escape.
class FullScreenEscape : public QObject {
 public:
  explicit FullScreenEscape(QWidget* view) : QObject(view), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      if (auto* host = ui::OverlayHost::of(view_)) host->closeModal(view_);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* view_;
};

}  // namespace

FullScreenImageView::FullScreenImageView(std::string address, QWidget* parent) : QWidget(parent), address_(std::move(address)) {
  ui::setSemanticsId(this, "image.fullScreen", false);
  setFocusPolicy(Qt::StrongFocus);
  installEventFilter(new FullScreenEscape(this));
  close_ = new QPushButton(QString::fromUtf8("\u2715"), this);
  ui::setSemanticsId(close_, "image.fullScreen.close");
  close_->setFixedSize(44, 44);
  close_->setCursor(Qt::PointingHandCursor);
  close_->setStyleSheet(
      "QPushButton { background: rgba(66, 66, 66, 102); color: white; border: none; border-radius: 22px; font-size: 24px; }");
  QPointer<FullScreenImageView> self(this);
  QObject::connect(close_, &QPushButton::clicked, this, [self] {
    if (!self) return;
    if (auto* host = ui::OverlayHost::of(self)) host->closeModal(self);
  });
  spinner_ = scheduler().every(kFullScreenSpinnerFrame, [self] {
    if (!self) return;
    self->spinnerStep_ = (self->spinnerStep_ + 1) % 12;
    self->update();
  });
  const std::string fetched = address_;
  spawnFn([self, fetched]() -> Task<void> {
    QImage image;
    try {
      DecodeHints hints;
      hints.width = 2048;
      image = co_await fetchNetworkImage(fetched, hints);
    } catch (const std::exception& e) {
      logger().warning(std::string("Full-screen picture failed: ") + e.what());
    }
    QImage backdrop;
    if (!image.isNull()) {
      auto blur = [image] { return fullScreenBackdrop(image); };
      BackgroundExecutor pool;
      backdrop = co_await pool.run(std::move(blur));
    }
    if (!self) co_return;
    self->spinner_.cancel();
    self->picture_ = image;
    self->blurred_ = backdrop;
    self->shown_ = image.isNull() ? Shown::failed : Shown::picture;
    self->update();
  });
}

FullScreenImageView::~FullScreenImageView() = default;

void FullScreenImageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  close_->move(width() - 20 - close_->width(), 40);
}

void FullScreenImageView::zoomAt(QPointF at, double factor) {
  const double next = std::clamp(scale_ * factor, kFullScreenMinScale, kFullScreenMaxScale);
  const QPointF centre = rect().center();
  // The point under the cursor stays where it is.
  offset_ = (offset_ - (at - centre)) * (next / scale_) + (at - centre);
  scale_ = next;
  if (scale_ == kFullScreenMinScale) offset_ = QPointF();
  update();
}

void FullScreenImageView::wheelEvent(QWheelEvent* event) {
  if (shown_ != Shown::picture) return;
  zoomAt(event->position(), std::pow(1.0015, event->angleDelta().y()));
}

void FullScreenImageView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (shown_ != Shown::picture) return;
  zoomAt(event->position(), scale_ > 1.0 ? kFullScreenMinScale / scale_ : 2.0);
}

void FullScreenImageView::mousePressEvent(QMouseEvent* event) { dragFrom_ = event->position(); }

void FullScreenImageView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || scale_ <= 1.0) return;
  offset_ += event->position() - dragFrom_;
  dragFrom_ = event->position();
  update();
}

void FullScreenImageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = rect();
  if (!blurred_.isNull()) {
    const auto [target, source] = fittedPicture(QSizeF(blurred_.size()), box, BoxFit::cover);
    painter.drawImage(target, blurred_, source);
  }
  painter.fillRect(box, QColor(0, 0, 0, 102));
  if (shown_ == Shown::picture) {
    auto [target, source] = fittedPicture(QSizeF(picture_.size()), box, BoxFit::contain);
    const QPointF centre = target.center();
    target.setSize(target.size() * scale_);
    target.moveCenter(centre + offset_);
    painter.drawImage(target, picture_, source);
    return;
  }
  const QPointF centre = box.center();
  if (shown_ == Shown::failed) {
    // A white error symbol of 50: a circle with an exclamation mark.
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(centre, 23, 23);
    painter.drawLine(centre + QPointF(0, -12), centre + QPointF(0, 4));
    painter.drawPoint(centre + QPointF(0, 12));
    return;
  }
  for (int i = 0; i < 12; ++i) {
    QColor tick(Qt::white);
    tick.setAlphaF(0.25 + 0.75 * ((i + spinnerStep_) % 12) / 11.0);
    painter.setPen(QPen(tick, 3, Qt::SolidLine, Qt::RoundCap));
    const double angle = i * M_PI / 6;
    painter.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * 10, centre + QPointF(std::cos(angle), std::sin(angle)) * 18);
  }
}

FullScreenImageView* showFullScreenImage(QWidget* context, std::string address) {
  auto* host = ui::OverlayHost::of(context);
  if (!host) return nullptr;
  auto* view = new FullScreenImageView(std::move(address));
  ui::ModalOptions options;
  options.fullScreen = true;
  options.semanticsId = "image.fullScreen";
  host->openModal(view, options);
  view->setFocus();
  return view;
}

}  // namespace grv
