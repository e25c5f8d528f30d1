// The plant details card: what each element shows, names and reports on a tap, and how it looks
// (drawn to <test output>/plant_card/plant_details_card.png).
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QMouseEvent>

#include "app/1_presentation/core/plant_view_cards/plant_details_gv_card.h"
#include "event_loop_support.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

Plant cardPlant() {
  Plant plant(7, "Apple tree", "Malus domestica");
  plant.category = "B";
  plant.climatezone = "M";
  plant.frostresistance_min = 4;
  plant.frostresistance_max = 8;
  plant.sunlover = 3;
  plant.shadowtolerance = 2;
  plant.moisttolerance_min = 3;
  plant.moisttolerance_max = 6;
  plant.growrate = 4;
  plant.selffertilization = "3SS";
  plant.pollination = "B";
  plant.blossom_color = "weiss";
  plant.nectar = 2;
  plant.pollen = 3;
  plant.soiltype = "LM";
  plant.roottype = "H";
  plant.soilfertility = 3;
  plant.height = 6;
  plant.width = 5;
  plant.age_max = 80;
  plant.overall_rating_zd = 4.5;
  plant.edibility_rating_zd = 5;
  plant.medicine_rating_zd = 2;
  plant.otheruse_rating_zd = 3;
  plant.blossom_months = "3,4";
  plant.harvestmonth_fruit = "7,8";
  return plant;
}

void tapCardElement(QWidget* view) {
  const QPointF at(view->width() / 2.0, view->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view, &press);
  QCoreApplication::sendEvent(view, &release);
}

class PlantDetailsCard : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(translations().loadFromAssets("en")); }

  std::unique_ptr<PlantDetailsGvCard> shown(const Plant& plant) {
    auto card = std::make_unique<PlantDetailsGvCard>(plant, 800, 800 / 1.4, [this](const std::string& key) { taps.push_back(key); });
    card->resize(card->sizeHint());
    card->show();
    QCoreApplication::processEvents();
    return card;
  }
  QString textOf(const PlantDetailsGvCard& card, const std::string& name) {
    const auto* element = card.element(name);
    if (!element) return "<none>";
    auto* label = element->view->findChild<QLabel*>();
    return label ? label->text() : "<no label>";
  }

  std::vector<std::string> taps;
};

TEST_F(PlantDetailsCard, TapsReportTheFieldKeyOfTheirElement) {
  auto card = shown(cardPlant());
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"moistMax", "moistmax"}, {"moistMin", "shadow"},   {"shade", "shadow"},       {"sun", "sun"},
      {"name", "common"},       {"climate", "climate"},   {"frostRange", "frostrange"}, {"category", "category"},
      {"age", "age"},           {"pollination", "pollination"}, {"pollinator", "common"}, {"nectarPollen", "common"},
      {"calendar", "calendar"}, {"growRate", "growrate"}, {"height", "height"},       {"width", "width"},
      {"overallRating", "overallrating"}, {"edibleRating", std::nullopt}, {"medicinalRating", std::nullopt},
      {"otheruseRating", std::nullopt},   {"soilL", std::nullopt},
  };
  for (const auto& [name, key] : cases) {
    taps.clear();
    const auto* element = card->element(name);
    ASSERT_NE(element, nullptr) << name;
    EXPECT_EQ(element->tapKey, key) << name;
    tapCardElement(element->view);
    EXPECT_EQ(taps, key ? std::vector<std::string>{*key} : std::vector<std::string>{}) << name;
  }
}

TEST_F(PlantDetailsCard, RootSymbolsReportTheirKeyOnlyWhereTheyAreDrawn) {
  auto card = shown(cardPlant());
  const auto* roots = card->element("roots");
  ASSERT_NE(roots, nullptr);
  const auto symbols = roots->view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_FALSE(symbols.isEmpty());
  tapCardElement(symbols.front());
  EXPECT_EQ(taps, std::vector<std::string>{"roottype"});
  // The group lies over the whole card, but takes clicks only on its symbols.
  EXPECT_FALSE(roots->view->mask().contains(QPoint(roots->view->width() / 2, roots->view->height() / 4)));
}

TEST_F(PlantDetailsCard, ShowsEachPropertyAsItsValueSays) {
  auto card = shown(cardPlant());
  EXPECT_EQ(textOf(*card, "nectarPollen"), "5");
  EXPECT_EQ(card->element("nectarPollen")->tooltip, " Nectar + Pollen");
  EXPECT_EQ(card->element("shade")->tooltip, "Shade tolerance: Light shade");
  EXPECT_EQ(card->element("sun")->tooltip, "Full sun");
  EXPECT_EQ(card->element("pollination")->tooltip, "Pollination: Self-sterile: needs a partner plant");
  EXPECT_EQ(card->element("pollinator")->tooltip, "Pollinated by bees");
  EXPECT_EQ(textOf(*card, "name"), "Apple tree");

  Plant bare = cardPlant();
  bare.nectar.reset();
  bare.pollen.reset();
  bare.sunlover.reset();
  bare.spikes = true;
  bare.evergreen = true;
  bare.hedge = true;
  bare.soiltype = "X";
  auto other = shown(bare);
  EXPECT_EQ(textOf(*other, "nectarPollen"), "0");
  EXPECT_EQ(other->element("sun")->tooltip, "");
  EXPECT_EQ(textOf(*other, "name"), "<Apple tree>");
  auto* name = other->element("name")->view->findChild<QLabel*>();
  EXPECT_TRUE(name->font().underline());
  EXPECT_EQ(name->palette().color(QPalette::WindowText), QColor(0x2E, 0x7D, 0x32));
  for (const char* soil : {"soilL", "soilM", "soilS", "soilT"}) {
    // No picture for the code: the element takes no space, and no tap lands on it.
    auto* view = other->element(soil)->view;
    ASSERT_TRUE(spinUntil([&] { return view->size().isEmpty(); }, 2000)) << soil;
  }
}

TEST_F(PlantDetailsCard, DrawsTheArtworkOverTheClimateColours) {
  auto card = shown(cardPlant());
  spinUntil([] { return false; }, 300);  // pictures that exist arrive
  const QImage picture = card->grab().toImage();
  const QByteArray output = qgetenv("GROVANTHEL_TEST_OUTPUT");
  if (!output.isEmpty()) {
    QDir().mkpath(QString::fromUtf8(output) + "/plant_card");
    EXPECT_TRUE(picture.save(QString::fromUtf8(output) + "/plant_card/plant_details_card.png"));
  }
  EXPECT_EQ(picture.size(), QSize(571, 800));
  // The climate colours fill the card's top; the name is drawn near the top left.
  EXPECT_NE(picture.pixelColor(300, 5), QColor(Qt::white));
  EXPECT_NE(picture.pixelColor(300, 5), picture.pixelColor(300, 700));
}

}  // namespace
}  // namespace grv
