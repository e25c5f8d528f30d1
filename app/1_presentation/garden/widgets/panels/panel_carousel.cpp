#include "app/1_presentation/garden/widgets/panels/panel_carousel.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr double kCarouselViewport = 0.95;
constexpr Duration kCarouselMove = std::chrono::milliseconds(350);
constexpr Duration kCarouselFrame = std::chrono::milliseconds(16);
const QColor kCarouselDotCurrent(0xFF4E342E);
const QColor kCarouselDot(0xFF8D6E63);

class CarouselDots : public QWidget {
 public:
  CarouselDots(int count, QWidget* parent) : QWidget(parent), count_(count) {
    setFixedSize(std::max(1, count) * 12, 6);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setSemanticsId(this, "panel-carousel.dots", false);
    setCurrent(0);
  }
  void setCurrent(int current) {
    current_ = current;
    setProperty("current", current);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count_; ++i) {
      p.setBrush(i == current_ ? kCarouselDotCurrent : kCarouselDot);
      p.drawEllipse(QRectF(3 + i * 12, 0, 6, 6));
    }
  }

 private:
  int count_;
  int current_ = 0;
};

class PanelCarouselStrip : public QWidget {
 public:
  PanelCarouselStrip(std::vector<QWidget*> panels, int height, QWidget* parent) : QWidget(parent), pages_(std::move(panels)) {
    ui::setSemanticsId(this, "panel-carousel", false);
    setFixedHeight(height);
    setMinimumWidth(120);
    std::erase(pages_, nullptr);
    for (QWidget* page : pages_) {
      page->setParent(this);
      page->setGraphicsEffect(new QGraphicsOpacityEffect(page));
      page->show();
    }
    previous_ = arrow("panel-carousel.previous", QStringLiteral("\u2039"), qtr("tPREVIOUS"));
    next_ = arrow("panel-carousel.next", QStringLiteral("\u203A"), qtr("tNEXT"));
    QObject::connect(previous_, &QToolButton::clicked, this, [this] { goTo(current_ - 1); });
    QObject::connect(next_, &QToolButton::clicked, this, [this] { goTo(current_ + 1); });
    dots_ = new CarouselDots(static_cast<int>(pages_.size()), this);
    setCurrent(0);
  }
  ~PanelCarouselStrip() override { animation_.cancel(); }

 protected:
  void resizeEvent(QResizeEvent*) override { place(); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    animation_.cancel();
    dragStartX_ = e->position().x();
    dragStartOffset_ = offset_;
    dragging_ = true;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!dragging_) return QWidget::mouseMoveEvent(e);
    const double last = static_cast<double>(std::max<std::size_t>(pages_.size(), 1) - 1);
    offset_ = std::clamp(dragStartOffset_ - (e->position().x() - dragStartX_) / pageWidth(), 0.0, last);
    place();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!dragging_) return QWidget::mouseReleaseEvent(e);
    dragging_ = false;
    const double moved = offset_ - dragStartOffset_;
    int target = current_;
    if (moved > 0.15) target = current_ + 1;   // a swipe to the left shows the next page
    if (moved < -0.15) target = current_ - 1;
    goTo(target);
  }

 private:
  QToolButton* arrow(const char* id, const QString& glyph, const QString& label) {
    auto* b = new QToolButton(this);
    b->setText(glyph);
    b->setAutoRaise(true);
    b->setFixedSize(30, 30);
    b->setStyleSheet("QToolButton { color: white; font-size: 26px; background: transparent; border: none; }");
    ui::setSemanticsLabel(b, id, label);
    return b;
  }
  double pageWidth() const { return std::max(1.0, width() * kCarouselViewport); }

  void goTo(int page) {
    const int last = static_cast<int>(pages_.size()) - 1;
    if (page < 0 || page > last) page = std::clamp(page, 0, std::max(last, 0));
    animate(page);
  }
  // Moves the strip to `page` over 350 ms, easing out; the page counts as current at once.
  void animate(int page) {
    animation_.cancel();
    setCurrent(page);
    Scheduler& clock = scheduler();
    const DateTime started = clock.now();
    const double from = offset_;
    const double to = page;
    animation_ = clock.every(kCarouselFrame, [this, &clock, started, from, to] {
      const double t = std::clamp(std::chrono::duration<double>(clock.now() - started).count() /
                                      std::chrono::duration<double>(kCarouselMove).count(),
                                  0.0, 1.0);
      const double eased = 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
      offset_ = from + (to - from) * eased;
      place();
      if (t >= 1.0) animation_.cancel();
    });
  }
  void setCurrent(int page) {
    current_ = page;
    setProperty("currentPage", page);
    previous_->setVisible(current_ >= 1);
    next_->setVisible(current_ < static_cast<int>(pages_.size()) - 1);
    dots_->setCurrent(page);
  }
  void place() {
    const double pw = pageWidth();
    const double inset = (width() - pw) / 2.0;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      const double distance = std::min(1.0, std::abs(static_cast<double>(i) - offset_));
      const double scale = 1.0 - 0.05 * distance;
      const double x = inset + (static_cast<double>(i) - offset_) * pw;
      const double w = pw * scale;
      const double h = height() * scale;
      pages_[i]->setGeometry(QRectF(x + (pw - w) / 2.0, (height() - h) / 2.0, w, h).toRect());
      if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(pages_[i]->graphicsEffect()))
        effect->setOpacity(1.0 - 0.3 * distance);
    }
    previous_->move(4, (height() - previous_->height()) / 2);
    next_->move(width() - next_->width() - 4, (height() - next_->height()) / 2);
    dots_->move((width() - dots_->width()) / 2, height() - dots_->height() - 4);
    previous_->raise();
    next_->raise();
    dots_->raise();
  }

  std::vector<QWidget*> pages_;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  CarouselDots* dots_ = nullptr;
  int current_ = 0;
  double offset_ = 0.0;
  bool dragging_ = false;
  double dragStartX_ = 0.0;
  double dragStartOffset_ = 0.0;
  TimerHandle animation_;
};

}  // namespace

QWidget* createPanelCarousel(std::vector<QWidget*> panels, int height, QWidget* parent) {
  return new PanelCarouselStrip(std::move(panels), height, parent);
}

bool useSidePanels(int windowWidth, int windowHeight) { return windowWidth >= 900 && windowWidth > windowHeight; }

double sidePanelWidth(int windowWidth) { return std::clamp(windowWidth * 0.2, 260.0, 400.0); }

}  // namespace grv
