#include "app/1_presentation/garden/widgets/garden_gate_view.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app/1_presentation/core/widgets/asset_image.h"
#include "app/1_presentation/garden/utils/garden_type_vocabulary.h"
#include "platform/i18n/translations.h"
#include "app/3_domain/core/text_util.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr double kGateAspect = 1024.0 / 683.0;
constexpr const char* kGatePicture = "images/entergarden.png";
const QColor kAmber700("#FFA000");
constexpr int kEnterWidth = 320;
constexpr int kEnterHeight = 56;
constexpr int kEnterBelowPicture = 22;
constexpr Duration kFadeStep = std::chrono::milliseconds(25);

struct GateHint {
  const char* icon;
  const char* key;
};
// Light bulb, add, map, insights, book.
constexpr std::array<GateHint, GardenGateView::kHintCount> kGateHints = {{
    {"\xF0\x9F\x92\xA1", "tFG_WRITE_VISION"},
    {"\xE2\x9E\x95", "tFG_ADD_PLANTS"},
    {"\xF0\x9F\x97\xBA", "tFG_PLAN_ON_MAP"},
    {"\xF0\x9F\x93\x88", "tFG_VIEW_STATS"},
    {"\xF0\x9F\x93\x96", "tFG_WRITE_NOTES"},
}};

// Runs `step(t)` for t from 0 to 1 over `duration` on the scheduler; `timer` holds the run, and a
// new run through the same handle replaces it.
void runFade(Scheduler& scheduler, TimerHandle& timer, Duration duration, std::function<void(double)> step) {
  timer.cancel();
  auto started = std::make_shared<DateTime>(scheduler.now());
  step(0.0);
  timer = scheduler.every(kFadeStep, [&scheduler, &timer, started, duration, step = std::move(step)] {
    const double t = std::clamp(std::chrono::duration<double>(scheduler.now() - *started).count() /
                                    std::chrono::duration<double>(duration).count(),
                                0.0, 1.0);
    step(t);
    if (t >= 1.0) timer.cancel();
  });
}

QGraphicsOpacityEffect* opacityOf(QWidget* widget) {
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
  }
  return effect;
}

// A label that scales its font down until the text fits on one line.
class GateFitLabel : public QLabel {
 public:
  GateFitLabel(QWidget* parent) : QLabel(parent) { setWordWrap(false); }
  void setBaseFont(QFont font) {
    base_ = font;
    fit();
  }
  void setFitText(const QString& text) {
    setText(text);
    fit();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    fit();
  }
  QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

 private:
  void fit() {
    QFont font = base_;
    const int available = std::max(1, width() - 4);
    for (int i = 0; i < 40 && QFontMetrics(font).horizontalAdvance(text()) > available && font.pointSizeF() > 4; ++i)
      font.setPointSizeF(font.pointSizeF() * 0.92);
    QLabel::setFont(font);
  }
  QFont base_ = font();
};

}  // namespace

// The gate picture at its aspect ratio with the name on its sign; the enter button or the
// progress bar sits over its lower edge and reaches 22 px below it.
class GatePicture : public QWidget {
 public:
  GatePicture(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    loadAssetImage(kGatePicture, this, [this](const QImage& image) {
      image_ = image;
      update();
    });
  }
  void setName(const QString& name) {
    name_ = name;
    update();
  }
  const QString& name() const { return name_; }
  void placeOverlay(QWidget* overlay) {
    overlays_.push_back(overlay);
    layoutOverlays();
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return pictureHeight(width) + kEnterBelowPicture; }
  QSize sizeHint() const override { return QSize(600, heightForWidth(600)); }
  QSize minimumSizeHint() const override { return QSize(200, heightForWidth(200)); }

 protected:
  void resizeEvent(QResizeEvent*) override { layoutOverlays(); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture = pictureRect();
    if (!image_.isNull()) {
      painter.drawImage(picture, image_);
    } else {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor("#D9E8C9"));
      painter.drawRoundedRect(picture, 12, 12);
    }
    // The sign: 27 % to 73 % of the width, 78 to 130 of 683 of the height.
    const QRectF sign(picture.left() + picture.width() * 0.27, picture.top() + picture.height() * 78.0 / 683.0,
                      picture.width() * 0.46, picture.height() * 52.0 / 683.0);
    QFont font = this->font();
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    font.setPixelSize(std::max(4, static_cast<int>(picture.height() * 0.05)));
    for (int i = 0; i < 40 && QFontMetricsF(font).horizontalAdvance(name_) > sign.width() && font.pixelSize() > 4; ++i)
      font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    // A soft light shadow one pixel down, then the dark brown letters.
    painter.setPen(QColor(0xFF, 0xE0, 0xA8, 0x66));
    painter.drawText(sign.translated(0, 1), Qt::AlignCenter, name_);
    painter.setPen(QColor(0x4A, 0x2E, 0x12));
    painter.drawText(sign, Qt::AlignCenter, name_);
  }

 private:
  static int pictureHeight(int width) { return static_cast<int>(width / kGateAspect); }
  QRectF pictureRect() const {
    const double h = std::min<double>(pictureHeight(width()), height() - kEnterBelowPicture);
    const double w = h * kGateAspect;
    return QRectF((width() - w) / 2.0, 0, w, h);
  }
  void layoutOverlays() {
    const QRectF picture = pictureRect();
    const int w = std::min(kEnterWidth, width());
    const int top = static_cast<int>(picture.bottom()) + kEnterBelowPicture - kEnterHeight;
    for (QWidget* overlay : overlays_) overlay->setGeometry((width() - w) / 2, top, w, kEnterHeight);
  }

  QImage image_;
  QString name_;
  std::vector<QWidget*> overlays_;
};

const std::array<const char*, GardenGateView::kHintCount>& GardenGateView::hintKeys() {
  static const std::array<const char*, kHintCount> keys = [] {
    std::array<const char*, kHintCount> k{};
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = kGateHints[i].key;
    return k;
  }();
  return keys;
}

QString GardenGateView::displayName(const Garden& garden) {
  if (text::isBlank(garden.name)) return qtr("tMYGARDEN");
  return QString::fromStdString(garden.name);
}

QString GardenGateView::gardenTypeLabel(const Garden& garden) {
  if (garden.gardenType == GardenType::open) return qtr("tGarden");
  return qtr(getTranslationForGardenType(garden.gardenType));
}

GardenGateView::GardenGateView(Garden garden, bool beingCreated, std::function<void()> onEnter, Scheduler& scheduler,
                               QWidget* parent)
    : QWidget(parent),
      garden_(std::move(garden)),
      beingCreated_(beingCreated),
      onEnter_(std::move(onEnter)),
      scheduler_(scheduler) {
  ui::setSemanticsId(this, "garden.gate", false);
  const ui::Theme& theme = ui::currentTheme();
  const QColor textColor = theme.colors.onSurface;

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget;
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(16, 24, 16, 24);
  auto* content = new QWidget(page);
  content->setMaximumWidth(640);
  centre->addStretch(1);
  centre->addWidget(content, 1000);
  centre->addStretch(1);
  scroll->setWidget(page);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* title = new GateFitLabel(content);
  title->setAlignment(Qt::AlignCenter);
  ui::setTextRole(title, ui::TextRole::headlineSmall, theme);
  QFont titleFont = title->font();
  titleFont.setBold(true);
  title->setBaseFont(titleFont);
  title_ = title;
  column->addWidget(title_);
  column->addSpacing(8);

  auto* ornamentRow = new QHBoxLayout;
  ornamentRow->addStretch(1);
  auto rule = [&] {
    auto* line = new QFrame(content);
    line->setFixedSize(48, 1);
    line->setStyleSheet("background: " + ui::cssColor(ui::withOpacity(textColor, 0.25)) + ";");
    return line;
  };
  ornamentRow->addWidget(rule(), 0, Qt::AlignVCenter);
  ornament_ = new QLabel(content);
  ornament_->setObjectName("garden.gate.typeIcon");
  ornament_->setStyleSheet("color: " + kAmber700.name() + ";");
  ornamentRow->addSpacing(8);
  ornamentRow->addWidget(ornament_);
  ornamentRow->addSpacing(8);
  ornamentRow->addWidget(rule(), 0, Qt::AlignVCenter);
  ornamentRow->addStretch(1);
  column->addLayout(ornamentRow);
  column->addSpacing(16);

  gate_ = new GatePicture(content);
  gate_->setObjectName("garden.gate.picture");
  column->addWidget(gate_);

  auto* bar = new QFrame(gate_);
  bar->setObjectName("garden.gate.progress");
  // A card-like box; its edge stands in for a shadow, since the box fades through its opacity.
  bar->setStyleSheet("#garden\\.gate\\.progress { background: " + ui::cssColor(theme.colors.surface) +
                     "; border: 1px solid rgba(0, 0, 0, 30); border-radius: 14px; }");
  auto* barLayout = new QVBoxLayout(bar);
  barLayout->setContentsMargins(20, 0, 20, 0);
  auto* progress = new QProgressBar(bar);
  progress->setRange(0, 0);
  progress->setTextVisible(false);
  progress->setFixedHeight(8);
  progress->setStyleSheet("QProgressBar { background: " + ui::cssColor(ui::withOpacity(kAmber700, 0.18)) +
                          "; border: none; border-radius: 4px; } QProgressBar::chunk { background: " +
                          kAmber700.name() + "; border-radius: 4px; }");
  barLayout->addWidget(progress, 0, Qt::AlignVCenter);
  progress_ = bar;
  gate_->placeOverlay(progress_);

  enter_ = new QPushButton(QString::fromUtf8("\xF0\x9F\x9A\xB6  ") + qtr("tENTER_GARDEN"), gate_);
  ui::setSemanticsLabel(enter_, "garden.gate.enter", qtr("tENTER_GARDEN"));
  QFont enterFont = enter_->font();
  enterFont.setBold(true);
  enter_->setFont(enterFont);
  enter_->setCursor(Qt::PointingHandCursor);
  connect(enter_, &QPushButton::clicked, this, [this] {
    if (onEnter_) onEnter_();
  });
  gate_->placeOverlay(enter_);

  column->addSpacing(40);
  body_ = new QLabel(content);
  body_->setObjectName("garden.gate.body");
  body_->setWordWrap(true);
  body_->setAlignment(Qt::AlignCenter);
  body_->setStyleSheet("color: " + ui::cssColor(ui::withOpacity(textColor, 0.7)) + ";");
  column->addWidget(body_);
  column->addSpacing(8);

  auto* hintSlot = new QWidget(content);
  hintSlot->setObjectName("garden.gate.hint");
  hintSlot->setFixedHeight(68);
  auto* hintRow = new QHBoxLayout(hintSlot);
  hintRow->setContentsMargins(0, 0, 0, 0);
  hintRow->addStretch(1);
  hintIcon_ = new QLabel(hintSlot);
  hintIcon_->setStyleSheet("color: " + kAmber700.name() + ";");
  hintRow->addWidget(hintIcon_);
  hintText_ = new QLabel(hintSlot);
  hintText_->setObjectName("garden.gate.hintText");
  hintText_->setWordWrap(true);
  hintText_->setMaximumHeight(2 * hintText_->fontMetrics().lineSpacing() + 2);
  hintRow->addWidget(hintText_, 0);
  hintRow->addStretch(1);
  column->addWidget(hintSlot);
  column->addStretch(1);

  render();
  showHint();
  startHintRotation();
}

GardenGateView::~GardenGateView() {
  hintTimer_.cancel();
  fadeTimer_.cancel();
}

void GardenGateView::setGarden(Garden garden, bool beingCreated, std::function<void()> onEnter) {
  const bool switched = beingCreated != beingCreated_;
  garden_ = std::move(garden);
  beingCreated_ = beingCreated;
  onEnter_ = std::move(onEnter);
  render();
  if (!switched) return;
  // Cross-fade between the progress bar and the enter button.
  QWidget* incoming = beingCreated_ ? progress_ : enter_;
  QWidget* outgoing = beingCreated_ ? enter_ : progress_;
  outgoing->setVisible(true);
  auto* in = opacityOf(incoming);
  auto* out = opacityOf(outgoing);
  runFade(scheduler_, fadeTimer_, std::chrono::milliseconds(250), [in, out, outgoing](double t) {
    in->setOpacity(t);
    out->setOpacity(1.0 - t);
    if (t >= 1.0) {
      outgoing->setVisible(false);
      out->setOpacity(1.0);
    }
  });
}

void GardenGateView::render() {
  const QString typeLabel = gardenTypeLabel(garden_);
  static_cast<GateFitLabel*>(title_)->setFitText(
      qtr(beingCreated_ ? "tFIRST_GARDEN_CREATING_TITLE" : "tFIRST_GARDEN_TITLE", {{"0", typeLabel.toStdString()}}));
  ornament_->setText(gardenTypeIcon(garden_.gardenType));
  const QString name = displayName(garden_);
  gate_->setName(name);
  body_->setText(qtr("tFIRST_GARDEN_BODY", {{"0", name.toStdString()}}));
  progress_->setVisible(beingCreated_);
  enter_->setVisible(!beingCreated_);
  enter_->setEnabled(static_cast<bool>(onEnter_));
}

void GardenGateView::showHint() {
  const GateHint& hint = kGateHints[static_cast<std::size_t>(hintIndex_)];
  hintIcon_->setText(QString::fromUtf8(hint.icon));
  hintText_->setText(qtr(hint.key));
}

void GardenGateView::startHintRotation() {
  hintTimer_.cancel();
  hintTimer_ = scheduler_.every(kHintPeriod, [this] {
    hintIndex_ = (hintIndex_ + 1) % kHintCount;
    // The old hint fades out in the first half of 400 ms, the new one in during the second.
    auto* icon = opacityOf(hintIcon_);
    auto* text = opacityOf(hintText_);
    auto swapped = std::make_shared<bool>(false);
    runFade(scheduler_, fadeTimer_, std::chrono::milliseconds(400), [this, icon, text, swapped](double t) {
      if (t >= 0.5 && !*swapped) {
        *swapped = true;
        showHint();
      }
      const double opacity = t < 0.5 ? 1.0 - 2 * t : 2 * t - 1.0;
      icon->setOpacity(opacity);
      text->setOpacity(opacity);
    });
  });
}

}  // namespace grv
