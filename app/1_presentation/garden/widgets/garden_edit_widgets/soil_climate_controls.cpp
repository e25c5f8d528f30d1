#include "app/1_presentation/garden/widgets/garden_edit_widgets/soil_climate_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/1_presentation/core/images/safe_image.h"
#include "app/1_presentation/core/widgets/safe_slider.h"
#include "app/1_presentation/garden/widgets/garden_edit_widgets/picture_tile.h"
#include "app/3_domain/services/climate_zones.h"
#include "app/core/services/app_temperature_unit.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr std::uint32_t kHardinessZoneColors[13] = {0xFFECEAFF, 0xFF9DA8FF, 0xFF00585B, 0xFF008C91, 0xFF2DAAC6,
                                           0xFF95E9F4, 0xFFFCFF7C, 0xFFFFCA00, 0xFFFF8B1E, 0xFFFE531B,
                                           0xFFFF2C21, 0xFFBEDC00, 0xFF009E23};
constexpr std::uint32_t kPhColors[10] = {0xFFFE531B, 0xFFFF8B1E, 0xFFFFCA00, 0xFFFCFF7C, 0xFFBEDC00,
                                         0xFF66FF00, 0xFF00FF00, 0xFF00FF66, 0xFF00FFCC, 0xFF00FFFF};

struct SoilTileSpec {
  char letter;
  const char* labelKey;
  const char* picture;
};
constexpr SoilTileSpec kSoilTypeTiles[] = {
    {'L', "tSOILTYPE_LIGHT_SHORT", "assets/images/sandy_soil.jpg"},
    {'M', "tSOILTYPE_MEDIUM_SHORT", "assets/images/silty_soil.jpg"},
    {'S', "tSOILTYPE_HEAVY_SHORT", "assets/images/loamy_soil.jpg"},
    {'T', "tSOILTYPE_CLAY_SHORT", "assets/images/clay_soil.jpg"},
};
constexpr SoilTileSpec kSoilConditionTiles[] = {
    {'S', "tSOILSALT", "assets/images/salt.png"},         {'K', "tSOILCHALK", "assets/images/soilchalk.png"},
    {'R', "tSOILSTONE", "assets/images/soilStone.png"},   {'P', "tSOILPOLLUTION", "assets/images/pollution.png"},
    {'W', "tSOILWATERLOGGING", "assets/images/water.png"}, {'D', "tSOILDROUGHT", "assets/images/pollinatorWind.png"},
};
constexpr SoilType kSoilTypeOrder[] = {SoilType::L, SoilType::M, SoilType::S, SoilType::T};
constexpr SoilConditions kSoilConditionOrder[] = {SoilConditions::S, SoilConditions::K, SoilConditions::R,
                                                  SoilConditions::P, SoilConditions::W, SoilConditions::D};

QColor argbColor(std::uint32_t argb) { return QColor::fromRgba(argb); }

QColor zoneColor(int zone) {
  if (zone < 1 || zone > 13) return QColor(0x9E, 0x9E, 0x9E);
  return argbColor(kHardinessZoneColors[zone - 1]);
}

// A bar painted with colour stops from left to right, holding a child (the slider) over it.
class SoilGradientBar : public QWidget {
 public:
  SoilGradientBar(std::vector<QColor> stops, int barHeight, int radius, int inset, QWidget* parent)
      : QWidget(parent), stops_(std::move(stops)), barHeight_(barHeight), radius_(radius), inset_(inset) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(inset_, (height() - barHeight_) / 2.0, std::max(0, width() - 2 * inset_), barHeight_);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    for (std::size_t i = 0; i < stops_.size(); ++i)
      gradient.setColorAt(stops_.size() == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(stops_.size() - 1),
                          stops_[i]);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(bar, radius_, radius_);
  }

 private:
  std::vector<QColor> stops_;
  int barHeight_;
  int radius_;
  int inset_;
};

QString soilThumbStyle(const QColor& thumb, int radius) {
  const QString c = thumb.name();
  const QString r = QString::number(radius);
  return "QSlider::groove:horizontal { background: transparent; height: 0px; }"
         "QSlider::sub-page:horizontal, QSlider::add-page:horizontal { background: transparent; }"
         "QSlider::handle:horizontal { background: " + c + "; border: 2px solid white; width: " +
         QString::number(2 * radius) + "px; height: " + QString::number(2 * radius) + "px; margin: -" + r +
         "px 0; border-radius: " + r + "px; }";
}

// A slider on a gradient bar; the bar and the slider share the row.
SafeSlider* sliderOnBar(QWidget* parent, QVBoxLayout* into, std::vector<QColor> stops, int barHeight, int radius,
                        int inset, double value, double lower, double upper, SafeSliderOptions options) {
  auto* bar = new SoilGradientBar(std::move(stops), barHeight, radius, inset, parent);
  bar->setMinimumHeight(std::max(barHeight, 32));
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(inset, 0, inset, 0);
  auto* slider = new SafeSlider(value, lower, upper, std::move(options), bar);
  barLayout->addWidget(slider);
  into->addWidget(bar);
  return slider;
}

QLabel* soilSmallText(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setProperty("textRole", "bodySmall");
  label->setWordWrap(true);
  return label;
}

// A row of tiles that scrolls sideways.
QHBoxLayout* sidewaysRow(QWidget* control, const QString& id) {
  auto* outer = new QVBoxLayout(control);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(control);
  scroll->setObjectName(id + ".scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  auto* strip = new QWidget;
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  scroll->setWidget(strip);
  outer->addWidget(scroll);
  return row;
}

PictureTileStyle soilTileStyle() {
  // The selectors lay out once at the form's width; a dialog of about 450 gives 100.
  const double w = SoilTileMetrics::forWidth(450);
  PictureTileStyle style;
  style.width = static_cast<int>(w);
  style.height = static_cast<int>(w * 4.5 / 3.5);
  style.pictureSide = static_cast<int>(w * 4.5 / 5);
  style.radius = 5;
  style.markBar = true;
  return style;
}

SafeImageOptions fertilityIconOptions() {
  SafeImageOptions options;
  options.width = 32;
  options.height = 32;
  options.fit = BoxFit::contain;
  return options;
}

}  // namespace

double SoilTileMetrics::forWidth(double width) {
  const double w = std::isfinite(width) && width > 0 ? width / 4.5 : 100.0;
  return std::min(w, 100.0);
}

std::string hardinessSliderLabel(int zone, bool fahrenheit) {
  const TemperatureUnit unit = fahrenheit ? TemperatureUnit::fahrenheit : TemperatureUnit::celsius;
  const ZoneTemperatureRange range = ClimateUtilsComplex::zoneStringToDisplayRange(std::to_string(zone), unit);
  return "Zone " + std::to_string(zone) + "  (" + std::to_string(range.min) + "\xE2\x80\xA6" +
         std::to_string(range.max) + " " + TemperatureDisplay::symbol(unit) + ")";
}

std::string getSoilFertilityImg(int level) {
  return "assets/images/soilpoints" + std::to_string(std::clamp(level, 1, 6)) + ".png";
}

std::string toggleSoilLetter(const std::string& letters, char letter) {
  std::string out;
  bool had = false;
  for (char c : letters) {
    if (c == letter) had = true;
    else out.push_back(c);
  }
  if (!had) out.push_back(letter);
  return out;
}

QWidget* createHardinessGardenSlider(int zone, std::function<void(double)> onChanged, QWidget* parent) {
  auto* control = new QWidget(parent);
  ui::setSemanticsLabel(control, "soil.hardiness", qtr("tHARDINESS_ZONE"), false);
  auto* layout = new QVBoxLayout(control);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(qtr("tHARDINESS_ZONE"), control);
  heading->setProperty("textRole", "titleSmall");
  layout->addWidget(heading);
  auto* range = soilSmallText({}, control);
  range->setObjectName("soil.hardiness.range");
  layout->addWidget(range);
  std::vector<QColor> stops;
  for (std::uint32_t c : kHardinessZoneColors) stops.push_back(argbColor(c));
  auto* hint = soilSmallText({}, control);
  hint->setObjectName("soil.hardiness.hint");
  hint->setStyleSheet("font-style: italic; color: palette(mid);");

  auto shown = std::make_shared<int>(zone);
  auto sliderRef = std::make_shared<SafeSlider*>(nullptr);
  auto refresh = [range, hint, shown, sliderRef] {
    const TemperatureUnit unit = AppTemperatureUnit::current();
    const ZoneTemperatureRange r = ClimateUtilsComplex::zoneStringToDisplayRange(std::to_string(*shown), unit);
    const std::string sign = TemperatureDisplay::symbol(unit);
    range->setText(qtr("tHARDINESS_ZONE_WITH_CELSIUS", {{"zone", std::to_string(*shown)},
                                                        {"minC", std::to_string(r.min)},
                                                        {"maxC", std::to_string(r.max)},
                                                        {"unit", sign}}));
    hint->setText(qtr("tHARDINESS_ZONE_HINT", {{"maxC", std::to_string(r.max)}, {"unit", sign}}));
    if (*sliderRef) {
      const QString label = QString::fromStdString(hardinessSliderLabel(*shown, TemperatureDisplay::isFahrenheit(unit)));
      (*sliderRef)->setToolTip(label);
      (*sliderRef)->slider()->setToolTip(label);
      (*sliderRef)->slider()->setStyleSheet(soilThumbStyle(zoneColor(*shown), 12));
    }
  };
  SafeSliderOptions options;
  options.divisions = 12;
  options.onChanged = [shown, refresh, onChanged](double value) {
    *shown = static_cast<int>(value);
    refresh();
    if (onChanged) onChanged(value);
  };
  SafeSlider* slider = sliderOnBar(control, layout, std::move(stops), 8, 5, 24, zone, 1, 13, std::move(options));
  ui::setSemanticsLabel(slider->slider(), "soil.hardiness.slider", qtr("tHARDINESS_ZONE"), false);
  *sliderRef = slider;
  layout->addWidget(hint);
  refresh();
  return control;
}

QWidget* createPhValueSlider(double ph, std::function<void(double)> onChanged, QWidget* parent) {
  auto* control = new QWidget(parent);
  ui::setSemanticsLabel(control, "soil.ph", qtr("tPH_VALUE"), false);
  auto* layout = new QVBoxLayout(control);
  layout->setContentsMargins(8, 0, 8, 0);
  auto* line = new QLabel(control);
  line->setObjectName("soil.ph.value");
  layout->addWidget(line);
  std::vector<QColor> stops;
  for (std::uint32_t c : kPhColors) stops.push_back(argbColor(c));
  auto sliderRef = std::make_shared<SafeSlider*>(nullptr);
  auto show = [line, sliderRef](double value) {
    const QString text = QString::number(value, 'f', 1);
    line->setText(qtr("tPH_VALUE") + ": " + text);
    if (*sliderRef) (*sliderRef)->slider()->setToolTip(text);
  };
  SafeSliderOptions options;
  options.divisions = 90;
  options.onChanged = [show, onChanged](double value) {
    const double tenth = std::round(value * 10.0) / 10.0;
    show(tenth);
    if (onChanged) onChanged(tenth);
  };
  SafeSlider* slider = sliderOnBar(control, layout, std::move(stops), 32, 20, 0, ph, 3, 12, std::move(options));
  slider->slider()->setStyleSheet(soilThumbStyle(Qt::white, 10));
  ui::setSemanticsLabel(slider->slider(), "soil.ph.slider", qtr("tPH_VALUE"), false);
  *sliderRef = slider;
  show(slider->range().value);
  return control;
}

QWidget* createSoilFertilitySlider(int level, std::function<void(int)> onChanged, QWidget* parent) {
  auto* control = new QWidget(parent);
  ui::setSemanticsLabel(control, "soil.fertility", qtr("tSOIL_FERTILITY"), false);
  auto* layout = new QVBoxLayout(control);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* line = new QLabel(control);
  line->setObjectName("soil.fertility.value");
  layout->addWidget(line);
  auto show = [line](int value) {
    line->setText(qtr("tSOIL_FERTILITY") + ": " + qtr("tSOIL_FERTILE_" + std::to_string(value)));
  };
  auto* row = new QWidget(control);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(8);
  QWidget* low = safeAssetImage(getSoilFertilityImg(1), fertilityIconOptions(), row);
  low->setObjectName("soil.fertility.low");
  QWidget* high = safeAssetImage(getSoilFertilityImg(6), fertilityIconOptions(), row);
  high->setObjectName("soil.fertility.high");
  auto* column = new QWidget(row);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  SafeSliderOptions options;
  options.divisions = 5;
  options.onChanged = [show, onChanged](double value) {
    const int whole = static_cast<int>(std::lround(value));
    show(whole);
    if (onChanged) onChanged(whole);
  };
  SafeSlider* slider = sliderOnBar(column, columnLayout, {QColor(Qt::green), QColor(Qt::yellow), QColor(Qt::red)}, 32,
                                   20, 0, level, 1, 6, std::move(options));
  slider->slider()->setStyleSheet(soilThumbStyle(Qt::white, 10));
  ui::setSemanticsLabel(slider->slider(), "soil.fertility.slider", qtr("tSOIL_FERTILITY"), false);
  rowLayout->addWidget(low);
  rowLayout->addWidget(column, 1);
  rowLayout->addWidget(high);
  layout->addWidget(row);
  show(static_cast<int>(std::lround(slider->range().value)));
  return control;
}

QWidget* createSoilTypeSelectorSingle(SoilType type, std::function<void(SoilType)> onChanged, QWidget* parent) {
  auto* control = new QWidget(parent);
  control->setObjectName("soil.type");
  QHBoxLayout* row = sidewaysRow(control, "soil.type");
  auto tiles = std::make_shared<std::vector<PictureTile*>>();
  for (std::size_t i = 0; i < std::size(kSoilTypeTiles); ++i) {
    const SoilTileSpec& spec = kSoilTypeTiles[i];
    auto* tile = new PictureTile(QString("soil.type.") + spec.letter, qtr(spec.labelKey), spec.picture, soilTileStyle());
    tile->setMarked(kSoilTypeOrder[i] == type);
    tiles->push_back(tile);
    const SoilType tapped = kSoilTypeOrder[i];
    QObject::connect(tile, &QPushButton::clicked, control, [tiles, i, tapped, onChanged] {
      for (std::size_t k = 0; k < tiles->size(); ++k) (*tiles)[k]->setMarked(k == i);
      if (onChanged) onChanged(tapped);
    });
    row->addWidget(tile);
  }
  row->addStretch(1);
  return control;
}

QWidget* createSoilConditionSelectorMulti(std::vector<SoilConditions> conditions,
                                          std::function<void(std::vector<SoilConditions>)> onChanged, QWidget* parent) {
  auto* control = new QWidget(parent);
  control->setObjectName("soil.conditions");
  QHBoxLayout* row = sidewaysRow(control, "soil.conditions");
  auto shown = std::make_shared<std::vector<SoilConditions>>(std::move(conditions));
  auto tiles = std::make_shared<std::vector<PictureTile*>>();
  auto mark = [shown, tiles] {
    for (std::size_t k = 0; k < tiles->size(); ++k)
      (*tiles)[k]->setMarked(std::find(shown->begin(), shown->end(), kSoilConditionOrder[k]) != shown->end());
  };
  for (std::size_t i = 0; i < std::size(kSoilConditionTiles); ++i) {
    const SoilTileSpec& spec = kSoilConditionTiles[i];
    auto* tile =
        new PictureTile(QString("soil.condition.") + spec.letter, qtr(spec.labelKey), spec.picture, soilTileStyle());
    tiles->push_back(tile);
    const SoilConditions tapped = kSoilConditionOrder[i];
    QObject::connect(tile, &QPushButton::clicked, control, [shown, tapped, mark, onChanged] {
      std::vector<SoilConditions> next = *shown;
      auto it = std::find(next.begin(), next.end(), tapped);
      if (it != next.end()) next.erase(it);
      else next.push_back(tapped);
      *shown = next;
      mark();
      if (onChanged) onChanged(std::move(next));
    });
    row->addWidget(tile);
  }
  row->addStretch(1);
  mark();
  return control;
}

QWidget* createSoilTypeSelector(std::string letters, std::function<void(std::string)> onChanged, QWidget* parent) {
  auto* control = new QWidget(parent);
  control->setObjectName("soil.letters");
  auto* layout = new QVBoxLayout(control);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* header = new QLabel(qtr("tSOILTYPE") + QString::fromUtf8("  \xE2\x93\x98"), control);
  header->setProperty("textRole", "titleSmall");
  header->setToolTip(qtr("tSOILTYPE_TOOLTIP"));
  ui::setSemanticsLabel(header, "soil.letters.info", qtr("tSOILTYPE"), false);
  layout->addWidget(header);
  auto* body = new QWidget(control);
  layout->addWidget(body);
  QHBoxLayout* row = sidewaysRow(body, "soil.letters");
  row->setSpacing(0);
  auto shown = std::make_shared<std::string>(std::move(letters));
  auto tiles = std::make_shared<std::vector<PictureTile*>>();
  auto mark = [shown, tiles] {
    for (std::size_t k = 0; k < tiles->size(); ++k)
      (*tiles)[k]->setMarked(shown->find(kSoilTypeTiles[k].letter) != std::string::npos);
  };
  PictureTileStyle style = soilTileStyle();
  style.radius = 6;
  for (const SoilTileSpec& spec : kSoilTypeTiles) {
    auto* tile = new PictureTile(QString("soil.letters.") + spec.letter, qtr(spec.labelKey), spec.picture, style);
    tiles->push_back(tile);
    const char letter = spec.letter;
    QObject::connect(tile, &QPushButton::clicked, control, [shown, letter, mark, onChanged] {
      *shown = toggleSoilLetter(*shown, letter);
      mark();
      if (onChanged) onChanged(*shown);
    });
    row->addWidget(tile);
  }
  row->addStretch(1);
  mark();
  return control;
}

}  // namespace grv
