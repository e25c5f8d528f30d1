#include "app/1_presentation/signup/signup_backdrop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/asset_image.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

SignupBackdrop::SignupBackdrop(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPointer<SignupBackdrop> self = this;
  loadAssetImage(kBackdropPicture, this, [self](const QImage&) {
    if (self) self->update();
  });
}

void SignupBackdrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const auto& theme = ui::currentTheme();
  painter.fillRect(rect(), theme.colors.surface);
  const QImage picture = cachedAssetImage(kBackdropPicture);
  if (!picture.isNull()) {
    // Cover: scale to fill, centred, cut at the sides.
    const QSizeF scaled = QSizeF(picture.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
  }
  const QColor top = theme.colors.tertiary.isValid() ? theme.colors.tertiary : theme.colors.secondary;
  QLinearGradient wash(0, 0, 0, height());
  QColor start = top;
  start.setAlphaF(0.85);
  QColor end = theme.colors.surface;
  end.setAlphaF(0.7);
  wash.setColorAt(0, start);
  wash.setColorAt(0.75, end);
  wash.setColorAt(1, end);
  painter.fillRect(rect(), wash);
}

QVBoxLayout* signupColumn(QWidget* parent, int maxWidth, int logoHeight, QScrollArea** scrollOut) {
  auto* outer = qobject_cast<QVBoxLayout*>(parent->layout());
  if (!outer) {
    outer = new QVBoxLayout(parent);
    outer->setContentsMargins(0, 0, 0, 0);
  }
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  scroll->viewport()->setAutoFillBackground(false);
  auto* canvas = new QWidget;
  // No background of its own: the backdrop shows through. (Translucency is an attribute of
  // windows; set on this widget before it has a parent, X11 leaves its area unpainted.)
  canvas->setAutoFillBackground(false);
  auto* rows = new QVBoxLayout(canvas);
  rows->setContentsMargins(24, 24, 24, 24);
  rows->addStretch(1);
  auto* centre = new QHBoxLayout;
  centre->addStretch(1);
  auto* column = new QWidget(canvas);
  column->setMaximumWidth(maxWidth);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  centre->addWidget(column, 100);
  centre->addStretch(1);
  rows->addLayout(centre);
  rows->addStretch(1);
  scroll->setWidget(canvas);
  outer->addWidget(scroll);
  if (logoHeight > 0) {
    auto* logo = new QLabel(column);
    ui::setSemanticsId(logo, "signup.logo", false);
    logo->setAccessibleName("Grovanthel");
    showAssetImage(logo, kAppLogo, logoHeight);
    layout->addWidget(logo);
  }
  if (scrollOut) *scrollOut = scroll;
  return layout;
}

namespace {
// A label that shrinks its font until its text fits on one line.
class FitLabel : public QLabel {
 public:
  FitLabel(const QString& text, QWidget* parent) : QLabel(text, parent), base_(font()) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    fit();
  }
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && !fitting_) {
      base_ = font();  // the font given from outside is the largest
      fit();
    }
  }

 private:
  // The given font, made smaller step by step (not below 8) until the text fits the width.
  void fit() {
    if (width() <= 0) return;
    fitting_ = true;
    QFont f = base_;
    const bool pixels = f.pixelSize() > 0;
    double size = pixels ? f.pixelSize() : f.pointSizeF();
    while (size > 8 && QFontMetricsF(f).horizontalAdvance(text()) > width()) {
      size -= 1;
      if (pixels) {
        f.setPixelSize(static_cast<int>(size));
      } else {
        f.setPointSizeF(size);
      }
    }
    setFont(f);
    fitting_ = false;
  }
  QFont base_;
  bool fitting_ = false;
};
}  // namespace

QLabel* signupTitle(const QString& id, const QString& text, QWidget* parent) {
  auto* title = new FitLabel(text, parent);
  QFont f = ui::currentTheme().text[ui::TextRole::displayLarge].font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  title->setFont(f);  // no text role: its style sheet font would undo the fitting
  title->setStyleSheet("color: " + ui::currentTheme().text[ui::TextRole::displayLarge].color.name() + ";");
  title->setAlignment(Qt::AlignCenter);
  ui::setSemanticsLabel(title, id, text, false);
  return title;
}

QLabel* signupLine(const QString& id, const QString& text, QWidget* parent) {
  auto* line = new QLabel(text, parent);
  line->setWordWrap(true);
  line->setAlignment(Qt::AlignCenter);
  ui::setSemanticsLabel(line, id, text, false);
  return line;
}

}  // namespace grv
