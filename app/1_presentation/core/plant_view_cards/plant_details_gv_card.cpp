#include "app/1_presentation/core/plant_view_cards/plant_details_gv_card.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

#include "app/1_presentation/core/images/safe_image.h"
#include "app/1_presentation/core/widgets/asset_image.h"
#include "app/1_presentation/core/widgets/tappable.h"
#include "app/1_presentation/plants/plant_image_widget.h"
#include "app/1_presentation/plants/widgets/icon_with_rating.h"
#include "app/1_presentation/plants/widgets/root_icons_group.h"
#include "app/1_presentation/plants/widgets/single_plant_calendar_widget.h"
#include "app/3_domain/services/frost_range_text.h"
#include "app/4_infrastructure/mappers/plant_codes.h"
#include "app/core/services/app_temperature_unit.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr QColor kCardEvergreen(0x2E, 0x7D, 0x32);
constexpr QColor kCardAmber(0xFF, 0xC1, 0x07);
constexpr QColor kCardNectar(0xED, 0xF7, 0x78);

QColor argbToColor(unsigned argb) {
  return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

// "<key translated>: <value>".
QString cardKeyValue(const std::string& key, const std::string& value) {
  return qtr(key) + ": " + QString::fromStdString(value);
}

// The last decimal digit in the text, 0 when there is none.
int lastDigitOf(const std::string& text) {
  for (auto it = text.rbegin(); it != text.rend(); ++it)
    if (*it >= '0' && *it <= '9') return *it - '0';
  return 0;
}

// A text of the card with an outline shadow.
QLabel* cardText(const QString& text, double fontPx, QColor color, QColor shadow, double offset, double blur,
                 double opacity, bool bold = false) {
  auto* label = new QLabel(text);
  QFont font = label->font();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontPx))));
  if (bold) font.setWeight(QFont::Bold);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  label->setStyleSheet(QString("color: %1; background: transparent;").arg(color.name()));
  if (opacity > 0) {
    auto* effect = new QGraphicsDropShadowEffect(label);
    shadow.setAlphaF(opacity);
    effect->setColor(shadow);
    effect->setOffset(offset, offset);
    effect->setBlurRadius(blur);
    label->setGraphicsEffect(effect);
  }
  return label;
}

// The frost range painted with a horizontal gradient of the climate-zone colours.
class CardGradientText : public QWidget {
 public:
  CardGradientText(QString text, double fontPx, std::vector<QColor> colors) : text_(std::move(text)), colors_(std::move(colors)) {
    font_ = font();
    font_.setPixelSize(std::max(1, static_cast<int>(std::lround(fontPx))));
    font_.setWeight(QFont::Bold);
  }
  QSize sizeHint() const override {
    const QFontMetricsF metrics(font_);
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 4, static_cast<int>(std::ceil(metrics.height())) + 2);
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font_);
    QPainterPath path;
    path.addText(QPointF(2, metrics.ascent() + 1), font_, text_);
    painter.setPen(QPen(QColor(0, 0, 0, 200), 3));
    painter.drawPath(path.translated(1, 1));
    QLinearGradient gradient(0, 0, width(), 0);
    for (std::size_t i = 0; i < colors_.size(); ++i)
      gradient.setColorAt(colors_.size() == 1 ? 0.0 : 1.0 * static_cast<double>(i) / static_cast<double>(colors_.size() - 1), colors_[i]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors_.empty() ? QBrush(Qt::white) : QBrush(gradient));
    painter.drawPath(path);
  }

 private:
  QString text_;
  QFont font_;
  std::vector<QColor> colors_;
};

// A tap that counts only where the element itself takes the click.
class CardPlainTap : public QObject {
 public:
  CardPlainTap(QObject* owner, std::function<void()> onTap) : QObject(owner), onTap_(std::move(onTap)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      if (onTap_) onTap_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onTap_;
};

// Whether the element shows nothing and takes no space: an icon without a picture, also inside its
// tap area.
bool collapsedCardElement(const QWidget* view) {
  if (view->maximumSize() == QSize(0, 0)) return true;
  const auto children = view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  return children.size() == 1 && children.front()->maximumSize() == QSize(0, 0);
}

// Lays the card out again when an element's size changes (a picture arrived or failed).
class CardRelayout : public QObject {
 public:
  CardRelayout(QObject* owner, std::function<void()> relayout) : QObject(owner), relayout_(std::move(relayout)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest && relayout_) relayout_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> relayout_;
};

// The picture of an icon of the card: an asset whose failure leaves an empty box.
QWidget* cardIcon(const std::string& path) { return assetOrEmpty(path); }

}  // namespace

// Where an element goes: each side a fraction of w or h (none: not anchored), its width a
// fraction of w, a fixed box (fractions of w), and a shift by a fraction of its own size.
struct PlantDetailsGvCard::Placement {
  struct Edge {
    double fraction = 0;
    bool ofHeight = false;
  };
  std::optional<Edge> left, top, right, bottom;
  std::optional<double> width;
  std::optional<QSizeF> box;
  QPointF shift;
  bool fill = false;
};

PlantDetailsGvCard::PlantDetailsGvCard(const Plant& plant, double cardHeight, double cardWidth, OnTap onTap, QWidget* parent)
    : QWidget(parent), plant_(plant), cardHeight_(cardHeight), cardWidth_(cardWidth), onTap_(std::move(onTap)) {
  ui::setSemanticsId(this, "card.plantDetails");
  for (const ArgbColor c : plant_.getClimatezoneColorRange()) gradient_.push_back(c);
  space_ = new QWidget(this);
  space_->installEventFilter(new CardRelayout(this, [this] { layoutElements(); }));
  QPointer<PlantDetailsGvCard> self(this);
  loadAssetImage("logos/bg2.jpg", this, [self](const QImage&) {
    if (self) self->update();
  });
  const double w = cardWidth_;
  using E = Placement::Edge;
  const auto W = [](double f) { return E{f, false}; };
  const auto H = [](double f) { return E{f, true}; };

  // 1: the plant photo, faded in from the top and the bottom edge of its box.
  {
    PlantImageOptions options;
    options.width = 0.3 * w;
    options.fit = BoxFit::cover;
    options.slot = "priority";
    Placement p;
    p.top = H(0.095);
    p.box = QSizeF(0.8, 0.6);
    auto* photo = new PlantImageWidget(plant_, options);
    QLinearGradient fade(0, 0, 0, 1);
    fade.setCoordinateMode(QGradient::ObjectBoundingMode);
    fade.setColorAt(0, Qt::transparent);
    fade.setColorAt(0.05, Qt::black);
    fade.setColorAt(0.95, Qt::black);
    fade.setColorAt(1.0, Qt::transparent);
    auto* mask = new QGraphicsOpacityEffect(photo);
    mask->setOpacityMask(QBrush(fade));
    photo->setGraphicsEffect(mask);
    add("photo", photo, {}, std::nullopt, p);
  }
  // 2-5: moisture, shade and sun.
  {
    Placement p;
    p.left = W(-0.03);
    p.top = H(0.145);
    p.width = 0.16;
    add("moistMax", cardIcon(plant_.getMoisttoleranceMaxImg()),
        cardKeyValue("tMOISTMAX", textLabelMoist(static_cast<int>(plant_.moisttolerance_max))), "moistmax", p);
  }
  {
    Placement p;
    p.left = W(0.0775);
    p.top = H(0.18);
    p.width = 0.14;
    add("moistMin", cardIcon(plant_.getMoisttoleranceMinImg()),
        cardKeyValue("tMOISTMIN", textLabelMoist(static_cast<int>(plant_.moisttolerance_min))), "shadow", p);
  }
  {
    Placement p;
    p.left = W(0.08);
    p.top = H(0.09);
    p.width = 0.15;
    const std::string shade = grv::tr("tSHADOWTOLERANCE" + std::to_string(plant_.shadowtolerance));
    add("shade", cardIcon(plant_.getShadowToleranceImg()), cardKeyValue("tSHADOWTOLERANCE", shade), "shadow", p);
  }
  {
    Placement p;
    p.left = H(-0.2);
    p.top = H(-0.2);
    p.width = 0.6;
    add("sun", cardIcon(plant_.getSunImg()), QString::fromStdString(textLabelSun(lastDigitOf(plant_.getSunImg()))), "sun", p);
  }
  // 6: the name.
  {
    QString name = QString::fromStdString(plant_.name_common);
    if (plant_.spikes) name = "<" + name + ">";
    const QColor color = plant_.evergreen ? kCardEvergreen : QColor(Qt::black);
    auto* label = cardText(name, 20, color, Qt::white, 1.5, 12, 0.8, true);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = label->font();
    // Sized between 12 and 20 so that it fits two lines of the box.
    const QRect room(0, 0, static_cast<int>(0.5 * w), 40);
    for (int px = 20; px >= 12; --px) {
      font.setPixelSize(px);
      if (QFontMetrics(font).boundingRect(room, Qt::TextWordWrap, name).height() <= room.height()) break;
    }
    font.setUnderline(plant_.hedge);
    label->setFont(font);
    label->setFixedSize(room.size());
    Placement p;
    p.left = W(0.14);
    p.top = H(0.02);
    p.shift = QPointF(0, 0.5);
    add("name", label, qtr("tPLANTNAME"), "common", p);
  }
  // 7: the calendar ground.
  {
    Placement p;
    p.bottom = H(0);
    p.width = 1.0;
    add("calendarGround", cardIcon("assets/images/kalenderboden.png"), {}, std::nullopt, p);
  }
  // 8-10: climate zone, frost range and category.
  {
    Placement p;
    p.left = W(0.045);
    p.top = H(0.06);
    p.shift = QPointF(-0.5, -0.5);
    add("climate", cardText(QString::fromStdString(plant_.climatezone), 0.04 * w, kCardAmber, Qt::black, 0, 9, 0.6),
        qtr("tCLIMATEZONE"), "climate", p);
  }
  {
    std::vector<QColor> colors;
    for (auto it = gradient_.rbegin(); it != gradient_.rend(); ++it) colors.push_back(argbToColor(*it));
    const TranslationLookup lookup = [](std::string_view key, const TranslationArgs& args) { return grv::tr(std::string(key), args); };
    Placement p;
    p.top = H(0.02);
    p.right = W(0.45);
    p.shift = QPointF(0, -0.5);
    add("frostRange", new CardGradientText(QString::fromStdString(plant_.getFrostrangeTxt()), 0.05 * w, std::move(colors)),
        QString::fromStdString(getFrostRangeLocalized(plant_, lookup, AppTemperatureUnit::current())), "frostrange", p);
  }
  {
    const std::string letter = plant_.category.substr(0, 1);
    Placement p;
    p.left = H(0.035);
    p.top = H(0.025);
    p.shift = QPointF(-0.5, -0.5);
    add("category", cardText(QString::fromStdString(letter), 0.09 * w, kCardAmber, Qt::black, 0, 9, 0.4),
        qtr("tLAYER_" + letter), "category", p);
  }
  // 11: age.
  {
    Placement p;
    p.left = W(0.39);
    p.top = H(0.02);
    add("age", new IconWithRating("assets/images/treeage.png", QString::fromStdString(plant_.getAgeTxt()), "tAGE_MAX", 0.8 * w, 2),
        qtr("tAGE_MAX"), "age", p);
  }
  // 12: roots over the whole card, lifted by 0.05 h; taps count on the symbols alone.
  {
    auto* roots = new RootIconsGroup(plant_);
    Placement p;
    p.right = W(0);
    p.bottom = H(0.05);
    p.box = QSizeF(1.0, cardHeight_ / std::max(1.0, cardWidth_));
    add("roots", roots, {}, "roottype", p, false);
  }
  // 13-16: pollination, pollinator, wind, nectar and pollen.
  {
    const std::string code = plant_.selffertilization;
    Placement p;
    p.top = H(0.015);
    p.right = W(0.2);
    p.width = 0.14;
    add("pollination", cardIcon(pollinationAssetPath(code, plant_.blossom_color)),
        cardKeyValue("tPOLLINATION", grv::tr("tPOLLINATION" + code.substr(0, 1))), "pollination", p);
  }
  {
    const std::string pollinator = plant_.getPollinatorAnimalImg();
    Placement p;
    p.top = H(0.014);
    p.right = W(0.3);
    p.width = 0.11;
    add("pollinator", cardIcon(pollinator),
        qtr(pollinator.find("Bee") != std::string::npos ? "tPOLLINATOR_BEE" : "tPOLLINATOR_INSECT"), "common", p);
  }
  {
    const bool wind = plant_.pollination.find('W') != std::string::npos;
    QWidget* view = cardIcon(wind ? "assets/images/pollinatorWind.png" : "");
    auto* opacity = new QGraphicsOpacityEffect(view);
    opacity->setOpacity(0.65);
    view->setGraphicsEffect(opacity);
    Placement p;
    p.top = H(0);
    p.right = W(0.24);
    p.width = 0.12;
    add("wind", view, qtr("tPOLLINATOR_WIND"), std::nullopt, p);
  }
  {
    const long long sum = plant_.pollen.value_or(0) + plant_.nectar.value_or(0);
    Placement p;
    p.top = H(0.09);
    p.right = W(0.33);
    p.shift = QPointF(0.5, -0.5);
    add("nectarPollen", cardText(QString::number(sum), 0.063 * w, kCardNectar, Qt::black, 1, 0, 1.0),
        " " + qtr("tNECTAR") + " + " + qtr("tPOLLEN"), "common", p);
  }
  // 17-20: soil types.
  {
    const std::pair<const char*, const char*> soils[] = {
        {"L", "tSOILTYPE_LIGHT"}, {"M", "tSOILTYPE_MEDIUM"}, {"S", "tSOILTYPE_HEAVY"}, {"T", "tSOILTYPE_CLAY"}};
    double top = 0.79;
    for (const auto& [code, key] : soils) {
      Placement p;
      p.top = H(top);
      p.right = W(0);
      p.width = 0.1;
      add(std::string("soil") + code, cardIcon(plant_.getSoiltypeImg(code)), qtr(key), std::nullopt, p);
      top += 0.05;
    }
  }
  // 21: the season calendar.
  {
    Placement p;
    p.left = W(0.055);
    p.bottom = H(0.031);
    p.box = QSizeF(0.85, 0.272 * 0.85);
    add("calendar", new SinglePlantCalendarWidget(plant_), {}, "calendar", p);
  }
  // 22-25: chalk, stone, waterlogging, frost risk.
  {
    Placement p;
    p.top = H(0.94);
    p.right = W(0.04);
    p.width = 0.095;
    add("soilChalk", cardIcon(plant_.getSoilchalkImg()), qtr("tSOILCHALK"), std::nullopt, p);
  }
  {
    Placement p;
    p.top = H(0.73);
    p.right = W(-0.01);
    p.width = 0.1;
    add("soilStone", cardIcon(plant_.getSoilstoneImg()), qtr("tSOILSTONE"), std::nullopt, p);
  }
  {
    Placement p;
    p.top = H(0.78);
    p.right = W(0);
    p.width = 0.09;
    add("waterlogging", cardIcon(plant_.getWaterloggImg()), qtr("tWATERLOGG"), std::nullopt, p);
  }
  {
    Placement p;
    p.left = W(0.03);
    p.top = H(0.28);
    p.width = 0.08;
    add("frostRisk", cardIcon(plant_.frostrisk ? "assets/images/frost.png" : ""), qtr("tFROSTRISK"), std::nullopt, p);
  }
  // 26-28: growth rate, height and width.
  {
    Placement p;
    p.left = W(-0.04);
    p.top = H(0.89);
    p.width = 0.18;
    add("growRate", cardIcon(plant_.getGrowRateImg()),
        cardKeyValue("tGROWRATE", grv::tr("tGROWRATE" + std::to_string(plant_.growrate))), "growrate", p);
  }
  {
    Placement p;
    p.left = W(0.001);
    p.top = H(0.6);
    p.shift = QPointF(0.5, 0);
    add("height", cardText(QString::fromStdString(plant_.getHeightTxt()), 0.045 * w, Qt::black, Qt::black, 0, 0, 0, true),
        qtr("tHEIGHTMAX"), "height", p);
  }
  {
    Placement p;
    p.left = W(0.33);
    p.top = H(0.98);
    p.shift = QPointF(0.5, -0.5);
    add("width", cardText(QString::fromStdString(plant_.getWidthTxt()), 0.045 * w, Qt::black, Qt::black, 0, 0, 0, true),
        qtr("tWIDTH_APX"), "width", p);
  }
  // 29-32: the ratings.
  {
    Placement p;
    p.top = H(0.73);
    p.right = W(0.1);
    p.width = 0.16;
    add("overallRating",
        new IconWithRating("assets/images/star.png", QString::fromStdString(plant_.getOverallRating()), "tOVERALLRATING", w),
        qtr("tOVERALLRATING"), "overallrating", p);
  }
  const std::tuple<const char*, const char*, std::string, const char*, std::optional<double>> uses[] = {
      {"edibleRating", "assets/images/mouth.png", plant_.getEdibleRating(), "tEDIBLERATING", 0.222},
      {"medicinalRating", "assets/images/heart.png", plant_.getMedicinalRating(), "tMEDICINALRATING", std::nullopt},
      {"otheruseRating", "assets/images/hands.png", plant_.getOtheruseRating(), "tOTHERUSERATING", -0.222}};
  for (const auto& [name, icon, rating, key, side] : uses) {
    Placement p;
    p.top = H(0.53);
    p.width = 0.16;
    if (side && *side > 0) p.left = W(*side);
    if (side && *side < 0) p.right = W(-*side);
    add(name, new IconWithRating(icon, QString::fromStdString(rating), key, w), qtr(key), std::nullopt, p);
  }
}

PlantDetailsGvCard::~PlantDetailsGvCard() = default;

const PlantDetailsGvCard::Element* PlantDetailsGvCard::element(const std::string& name) const {
  for (const auto& e : elements_)
    if (e.name == name) return &e;
  return nullptr;
}

void PlantDetailsGvCard::add(std::string name, QWidget* view, QString tooltip, std::optional<std::string> tapKey,
                             Placement placement, bool wholeArea) {
  if (!tooltip.isEmpty()) view->setToolTip(tooltip);
  QWidget* shown = view;
  if (tapKey) {
    const std::string key = *tapKey;
    auto report = [this, key] {
      if (onTap_) onTap_(key);
    };
    if (wholeArea) {
      shown = tappable(view, QString::fromStdString(key), std::move(report));
      if (!tooltip.isEmpty()) shown->setToolTip(tooltip);
    } else {
      auto* filter = new CardPlainTap(view, std::move(report));
      for (auto* child : view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->installEventFilter(filter);
    }
  }
  shown->setParent(space_);
  if (shown != view) shown->installEventFilter(new CardRelayout(shown, [this] { layoutElements(); }));
  ui::setSemanticsId(shown, QString::fromStdString("card." + name));
  elements_.push_back({std::move(name), shown, std::move(tooltip), std::move(tapKey)});
  placements_.push_back(placement);
}

QSize PlantDetailsGvCard::sizeHint() const {
  return QSize(static_cast<int>(std::lround(cardWidth_)), static_cast<int>(std::lround(cardHeight_)));
}

QRect PlantDetailsGvCard::artworkRect() const {
  const double ratio = cardWidth_ / std::max(1.0, cardHeight_);
  double w = width();
  double h = w / ratio;
  if (h > height()) {
    h = height();
    w = h * ratio;
  }
  return QRect(static_cast<int>(std::lround((width() - w) / 2)), static_cast<int>(std::lround((height() - h) / 2)),
               static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
}

void PlantDetailsGvCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  space_->setGeometry(artworkRect());
  layoutElements();
}

void PlantDetailsGvCard::layoutElements() {
  const double w = space_->width();
  const double h = space_->height();
  const auto px = [w, h](const Placement::Edge& e) { return e.fraction * (e.ofHeight ? h : w); };
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    QWidget* view = elements_[i].view;
    const Placement& p = placements_[i];
    QSizeF size;
    if (p.box) {
      size = QSizeF(p.box->width() * w, p.box->height() * w);
    } else if (p.width) {
      const double width = *p.width * w;
      const int height = view->hasHeightForWidth() ? view->heightForWidth(static_cast<int>(std::lround(width))) : -1;
      size = QSizeF(width, height > 0 ? height : width);
    } else {
      size = QSizeF(view->sizeHint());
    }
    if (collapsedCardElement(view)) size = QSizeF(0, 0);
    double x = (w - size.width()) / 2;
    double y = (h - size.height()) / 2;
    if (p.left) x = px(*p.left);
    else if (p.right) x = w - px(*p.right) - size.width();
    if (p.top) y = px(*p.top);
    else if (p.bottom) y = h - px(*p.bottom) - size.height();
    x += p.shift.x() * size.width();
    y += p.shift.y() * size.height();
    view->setGeometry(QRectF(x, y, size.width(), size.height()).toRect());
  }
  // The root symbols take taps only where they are drawn.
  if (const Element* roots = element("roots")) {
    QRegion region;
    for (auto* child : roots->view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (child->isVisible() && child->width() > 0) region += child->geometry();
    roots->view->setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
  }
}

void PlantDetailsGvCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF box = artworkRect();
  // The climate-zone colours from 60 % of the way from the centre to the bottom up to the top centre.
  QLinearGradient gradient(QPointF(box.center().x(), box.center().y() + 0.6 * box.height() / 2), QPointF(box.center().x(), box.top()));
  for (std::size_t i = 0; i < gradient_.size(); ++i)
    gradient.setColorAt(gradient_.size() == 1 ? 0.0 : 1.0 * static_cast<double>(i) / static_cast<double>(gradient_.size() - 1),
                        argbToColor(gradient_[i]));
  painter.fillRect(box, gradient_.empty() ? QBrush(Qt::white) : QBrush(gradient));
  const QImage texture = cachedAssetImage("logos/bg2.jpg");
  if (!texture.isNull()) {
    painter.setOpacity(0.1);
    const auto [target, source] = fittedPicture(QSizeF(texture.size()), box, BoxFit::cover);
    painter.drawImage(target, texture, source);
  }
}

}  // namespace grv
