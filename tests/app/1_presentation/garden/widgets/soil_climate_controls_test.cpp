// The soil and climate controls headless: what each reports for a tap or a slider step, what it
// marks, and the tile measure.
#include "app/1_presentation/garden/widgets/garden_edit_widgets/soil_climate_controls.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <cmath>
#include <memory>

#include "app/1_presentation/garden/widgets/garden_edit_widgets/picture_tile.h"
#include "app/3_domain/services/climate_zones.h"
#include "app/core/services/app_temperature_unit.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

PictureTile* soilTile(QWidget* control, const QString& id) {
  auto* tile = control->findChild<PictureTile*>(id);
  EXPECT_NE(tile, nullptr) << id.toStdString();
  return tile;
}

TEST(SoilTileMetrics, TileWidthFollowsTheAvailableWidthUpTo100) {
  struct Case {
    double width;
    double tile;
  };
  for (const Case c : {Case{INFINITY, 100}, Case{NAN, 100}, Case{0, 100}, Case{-5, 100}, Case{600, 100}, Case{360, 80}}) {
    SCOPED_TRACE(c.width);
    EXPECT_DOUBLE_EQ(SoilTileMetrics::forWidth(c.width), c.tile);
  }
}

TEST(SoilClimateSliders, ReportTheirValuesAsTheFormsUseThem) {
  translations() = Translations();
  // Zone 7: the range of the zone rule in the unit, two blanks before it, an ellipsis inside.
  for (const bool fahrenheit : {false, true}) {
    const auto unit = fahrenheit ? TemperatureUnit::fahrenheit : TemperatureUnit::celsius;
    const ZoneTemperatureRange r = ClimateUtilsComplex::zoneStringToDisplayRange("7", unit);
    EXPECT_EQ(hardinessSliderLabel(7, fahrenheit), "Zone 7  (" + std::to_string(r.min) + "\xE2\x80\xA6" +
                                                       std::to_string(r.max) + (fahrenheit ? " °F)" : " °C)"));
  }
  std::vector<double> zones;
  std::unique_ptr<QWidget> zone(createHardinessGardenSlider(7, [&](double v) { zones.push_back(v); }, nullptr));
  EXPECT_EQ(zone->findChild<QLabel*>("soil.hardiness.range")->text().toStdString(), "tHARDINESS_ZONE_WITH_CELSIUS");
  auto* zoneSlider = zone->findChild<QSlider*>("soil.hardiness.slider");
  ASSERT_NE(zoneSlider, nullptr);
  zoneSlider->setValue(zoneSlider->value() + 1);
  EXPECT_EQ(zones, std::vector<double>{8.0});

  std::vector<double> phs;
  std::unique_ptr<QWidget> ph(createPhValueSlider(6.2, [&](double v) { phs.push_back(v); }, nullptr));
  auto* phSlider = ph->findChild<QSlider*>("soil.ph.slider");
  ASSERT_NE(phSlider, nullptr);
  phSlider->setValue(phSlider->value() + 1);
  ASSERT_EQ(phs.size(), 1u);
  EXPECT_DOUBLE_EQ(phs[0], 6.3);
  EXPECT_EQ(ph->findChild<QLabel*>("soil.ph.value")->text(), "tPH_VALUE: 6.3");

  std::vector<int> levels;
  std::unique_ptr<QWidget> fertility(createSoilFertilitySlider(3, [&](int v) { levels.push_back(v); }, nullptr));
  auto* fertilitySlider = fertility->findChild<QSlider*>("soil.fertility.slider");
  ASSERT_NE(fertilitySlider, nullptr);
  fertilitySlider->setValue(fertilitySlider->value() + 1);
  EXPECT_EQ(levels, std::vector<int>{4});
  EXPECT_EQ(fertility->findChild<QLabel*>("soil.fertility.value")->text(), "tSOIL_FERTILITY: tSOIL_FERTILE_4");
  // The two ends always show the pictures numbered 1 and 6.
  EXPECT_EQ(getSoilFertilityImg(0), "assets/images/soilpoints1.png");
  EXPECT_EQ(getSoilFertilityImg(9), "assets/images/soilpoints6.png");
}

TEST(SoilSelectors, TapsReportTheNewValueAndMarkIt) {
  std::vector<SoilType> types;
  std::unique_ptr<QWidget> single(createSoilTypeSelectorSingle(SoilType::M, [&](SoilType t) { types.push_back(t); }, nullptr));
  EXPECT_TRUE(soilTile(single.get(), "soil.type.M")->isMarked());
  soilTile(single.get(), "soil.type.M")->click();  // the marked tile reports its type again
  soilTile(single.get(), "soil.type.T")->click();
  EXPECT_EQ(types, (std::vector<SoilType>{SoilType::M, SoilType::T}));
  EXPECT_FALSE(soilTile(single.get(), "soil.type.M")->isMarked());
  EXPECT_TRUE(soilTile(single.get(), "soil.type.T")->isMarked());

  std::vector<std::vector<SoilConditions>> lists;
  std::unique_ptr<QWidget> multi(createSoilConditionSelectorMulti(
      {SoilConditions::S, SoilConditions::W}, [&](std::vector<SoilConditions> l) { lists.push_back(std::move(l)); }, nullptr));
  soilTile(multi.get(), "soil.condition.W")->click();
  soilTile(multi.get(), "soil.condition.W")->click();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0], (std::vector<SoilConditions>{SoilConditions::S}));
  EXPECT_EQ(lists[1], (std::vector<SoilConditions>{SoilConditions::S, SoilConditions::W}));

  struct Case {
    const char* letters;
    char tap;
    const char* reported;
  };
  for (const Case c : {Case{"LS", 'M', "LSM"}, Case{"LS", 'L', "S"}, Case{"", 'T', "T"}}) {
    SCOPED_TRACE(c.letters + std::string(" tap ") + c.tap);
    std::vector<std::string> texts;
    std::unique_ptr<QWidget> letters(createSoilTypeSelector(c.letters, [&](std::string t) { texts.push_back(t); }, nullptr));
    for (const char letter : {'L', 'M', 'S', 'T'})
      EXPECT_EQ(soilTile(letters.get(), QString("soil.letters.") + letter)->isMarked(),
                std::string(c.letters).find(letter) != std::string::npos);
    soilTile(letters.get(), QString("soil.letters.") + c.tap)->click();
    EXPECT_EQ(texts, std::vector<std::string>{c.reported});
  }
}

}  // namespace
}  // namespace grv
