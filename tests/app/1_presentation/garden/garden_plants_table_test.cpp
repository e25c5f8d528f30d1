#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

#include "app/1_presentation/garden/garden_plants_table.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"

namespace grv {
namespace {

using T = GardenPlantsTable;

Plant species(std::int64_t id, std::string name, double width) {
  Plant p(id, std::move(name), "Latin " + std::to_string(id));
  p.width = width;
  return p;
}

struct Planting {
  Plant plant;
  std::optional<PlantLayer> layer;
  std::int64_t copies = 1;
  std::optional<double> hedgeLength;  // a hedge takes width x length
  std::int64_t careMinutes = 0;
  std::optional<double> realYieldKg;
  std::optional<double> pricePerKg;
  PlantStatus status = PlantStatus::planted;
};

GardenPlant make(const Planting& p) {
  GardenPlant g;
  g.plant = p.plant;
  g.layer = p.layer;
  g.copies = p.copies;
  g.isHedge = p.hedgeLength.has_value();
  g.hedgeLength = p.hedgeLength;
  g.careMinutes = p.careMinutes;
  g.harvestMinutes = 0;
  g.realYieldKg = p.realYieldKg;
  g.harvestPricePerKg = p.pricePerKg;
  g.plantStatus = p.status;
  return g;
}

// Worked figures:
//   layer B: apple 3 x (2 m x 6 m hedge), 20 min each, 10 kg at 3 EUR = 12 m2, 1 h, 30 EUR
//            apple 2 x (2 m x 3 m hedge), 60 min each, 0 kg        =  6 m2, 2 h, no harvest
//            currant 1 x (1 m x 2.04 m), 120 min, marked for removal = 2.04 m2, 2 h
//   layer H: walnut 1 x (4 m x 3.65 m), 60 min, 3.65 kg by area at 10,000 kcal/kg-unit = 36,500 kcal
//            apple 1 x (2 m x 1 m), 60 min
//   layer G: oak 1, crown 2 m wide, no work
//   no layer: mint 4 in pots, crown 0.5 m, 15 min each
//   left out: an idea, a dead plant and a transplanted one
Garden sampleGarden() {
  const Plant apple = species(1, "Apple", 2);
  const Plant currant = species(2, "Currant", 1);
  Plant walnut = species(3, "Walnut", 4);
  walnut.harvest_ton_per_ha = "10";
  walnut.cal_per_g = "10000";
  const Plant oak = species(4, "Oak", 2);
  const Plant mint = species(5, "Mint", 0.5);
  Garden g;
  g.name = "Sample";
  for (const Planting& p : {
           Planting{apple, PlantLayer::B, 3, 6.0, 20, 10.0, 3.0},
           Planting{species(9, "Pear", 3), PlantLayer::B, 1, std::nullopt, 60, 5.0, 2.0, PlantStatus::idea},
           Planting{apple, PlantLayer::B, 2, 3.0, 60, 0.0},
           Planting{currant, PlantLayer::B, 1, 2.04, 120, std::nullopt, std::nullopt, PlantStatus::idea_of_removal},
           Planting{walnut, PlantLayer::G, 1, std::nullopt, 0, std::nullopt, std::nullopt, PlantStatus::dead},
           Planting{walnut, PlantLayer::H, 1, 3.65, 60, 0.0},
           Planting{oak, PlantLayer::G, 1, std::nullopt, 0},
           Planting{apple, PlantLayer::H, 1, 1.0, 60},
           Planting{mint, std::nullopt, 4, std::nullopt, 15, std::nullopt, std::nullopt, PlantStatus::inpot},
           Planting{oak, std::nullopt, 1, std::nullopt, 60, std::nullopt, std::nullopt, PlantStatus::transplanted},
       }) {
    g.gardenPlants.push_back(make(p));
  }
  g.gardenPlants[5].diameter = 1;  // the walnut's yield by area: 1 m x 3.65 m at 10 t/ha = 3.65 kg
  return g;
}

TEST(GardenPlantsTable, SectionsFollowTheLayerOrderAndSumEachSpecies) {
  const Garden g = sampleGarden();
  const auto sections = T::sections(g);
  std::vector<std::string> keys;
  for (const auto& s : sections) keys.push_back(s.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "H", "G", "_"})) << "H before G, plants without layer last";

  const auto& b = sections[0];
  EXPECT_EQ(b.plantCount, 6);
  ASSERT_EQ(b.lines.size(), 2u);
  const PlantsTableLine apple{"Apple", 5, 18.0, 0.0, 3.0, 10.0, 30.0};
  EXPECT_EQ(b.lines[0], apple) << "two plantings of one species make one line";
  EXPECT_EQ(b.lines[1].label, "Currant");
  EXPECT_DOUBLE_EQ(b.lines[1].areaM2, 2.04);
  EXPECT_EQ(b.lines[1].harvestEuroPerYear, std::nullopt);

  const auto& h = sections[1];
  ASSERT_EQ(h.lines.size(), 2u);
  EXPECT_EQ(h.lines[0].label, "Walnut") << "largest area first";
  EXPECT_DOUBLE_EQ(h.lines[0].areaM2, 14.6);
  EXPECT_DOUBLE_EQ(h.lines[0].kcalPerYear, 36500);
  EXPECT_EQ(h.lines[1].label, "Apple") << "the same species in another layer has its own line";
  EXPECT_EQ(h.lines[1].count, 1);

  EXPECT_EQ(sections[2].lines.size(), 1u);
  EXPECT_EQ(sections[3].lines[0].label, "Mint");
  EXPECT_EQ(sections[3].plantCount, 4);

  // The grand total is taken from all counted plants at once.
  const auto counted = T::countedPlants(g);
  EXPECT_EQ(counted.size(), 7u);
  const PlantsTableLine grand = T::rowFromPlants("Total", counted);
  EXPECT_EQ(grand.count, 13);
  EXPECT_NEAR(grand.areaM2, 12 + 6 + 2.04 + 14.6 + 2 + 3.14 + 0.79, 1e-9);
  EXPECT_DOUBLE_EQ(grand.workHoursPerYear, 1 + 2 + 2 + 1 + 1 + 0 + 1);
  EXPECT_EQ(grand.harvestEuroPerYear, 30.0);
  EXPECT_EQ(grand.harvestKgPerYear, 10.0);
}

TEST(GardenPlantsTable, TotalsAddHarvestOnlyWhereALineHasOne) {
  const std::vector<PlantsTableLine> lines = {{"a", 2, 1.5, 100, 2, 8.0, 20.0}, {"b", 3, 2.5, 50, 2, std::nullopt, std::nullopt}};
  const auto total = T::sumAggs("Total", lines);
  EXPECT_EQ(total, (PlantsTableLine{"Total", 5, 4.0, 150, 4, 8.0, 20.0}));
  EXPECT_EQ(T::wage(total), QStringLiteral("5.0 \u20AC")) << "hours without harvest count too";

  const std::vector<PlantsTableLine> noHarvest = {lines[1], lines[1]};
  const auto none = T::sumAggs("Total", noHarvest);
  EXPECT_EQ(none.harvestKgPerYear, std::nullopt);
  EXPECT_EQ(none.harvestEuroPerYear, std::nullopt);
  EXPECT_EQ(T::cells(none)[4], QStringLiteral("\u2013"));
  EXPECT_EQ(T::cells(none)[6], QStringLiteral("\u2013"));
}

TEST(GardenPlantsTable, CellFormats) {
  const QString dash = QStringLiteral("\u2013");
  struct Case {
    QString got, wanted;
  };
  PlantsTableLine wage{"x", 1, 0, 0, 4, 3.0, 30.0};
  PlantsTableLine noHours{"x", 1, 0, 0, 0, 3.0, 30.0};
  for (const Case& c : {
           Case{T::area(12), QStringLiteral("12 m\u00B2")},
           Case{T::area(12.04), QStringLiteral("12.0 m\u00B2")},
           Case{T::area(0), dash},
           Case{T::hours(2.5), QStringLiteral("2.5 h")},
           Case{T::hours(0), dash},
           Case{T::kg(std::nullopt), dash},
           Case{T::kg(0.0), dash},
           Case{T::kg(1234.0), QStringLiteral("1234 kg")},
           Case{T::calories(36500), QStringLiteral("5.0 %")},
           Case{T::calories(73000), QStringLiteral("10 %")},
           Case{T::calories(0), QStringLiteral("0.0 %")},
           Case{T::wage(wage), QStringLiteral("7.5 \u20AC")},
           Case{T::wage(noHours), dash},
           Case{T::n(1234567), QStringLiteral("1234567")},
       }) {
    EXPECT_EQ(c.got, c.wanted);
  }
  EXPECT_EQ(T::cells(wage)[1], QStringLiteral("1"));
}

class GardenPlantsCard : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(translations().loadFromAssets("en")); }
  template <class W = QWidget>
  static W* find(QWidget* root, const QString& id) {
    return qobject_cast<W*>(ui::findBySemanticsId(root, id));
  }
};

TEST_F(GardenPlantsCard, AGardenWithoutStandingPlantsShowsOnlyTheTitleAndAText) {
  Garden g;
  for (PlantStatus s : {PlantStatus::idea, PlantStatus::transplanted, PlantStatus::dead}) {
    Planting p{species(1, "Apple", 2), PlantLayer::B};
    p.status = s;
    g.gardenPlants.push_back(make(p));
  }
  std::unique_ptr<QWidget> card(GardenPlantsTable(g).build());
  EXPECT_EQ(find<QLabel>(card.get(), "gardenPlantsTable.title")->text(), qtr("tPLANTS_IN_GARDEN"));
  EXPECT_EQ(find<QLabel>(card.get(), "gardenPlantsTable.empty")->text(), qtr("tNOPLANTSINGARDEN"));
  EXPECT_TRUE(card->findChildren<QTableWidget*>().isEmpty());
}

TEST_F(GardenPlantsCard, SectionsOpenOnATapAndShowTheirTotalsAndTheGrandTotal) {
  std::unique_ptr<QWidget> card(GardenPlantsTable(sampleGarden()).build());
  card->show();

  QStringList titles;
  for (QLabel* l : card->findChildren<QLabel*>())
    if (l->objectName().endsWith(".title") && l->objectName().startsWith("gardenPlantsTable.section.")) titles << l->text();
  EXPECT_EQ(titles, (QStringList{qtr("tLAYER_B"), qtr("tLAYER_H"), qtr("tLAYER_G"), QStringLiteral("\u2014")}));
  EXPECT_EQ(find<QLabel>(card.get(), "gardenPlantsTable.section.B.summary")->text(), QStringLiteral("6\u00D7 \u00B7 2"));

  auto* bTable = find<QTableWidget>(card.get(), "gardenPlantsTable.section.B.table");
  ASSERT_NE(bTable, nullptr);
  EXPECT_FALSE(bTable->isVisible()) << "sections start closed";
  find<QToolButton>(card.get(), "gardenPlantsTable.section.B.header")->click();
  EXPECT_TRUE(bTable->isVisible());

  QStringList headings;
  for (int c = 0; c < bTable->columnCount(); ++c) headings << bTable->horizontalHeaderItem(c)->text();
  EXPECT_EQ(headings, (QStringList{qtr("tPLANTS"), qtr("tCOUNT"), qtr("tAREA"), qtr("tCOL_TIME"), qtr("tHARVEST"),
                                   qtr("tCOL_CALORIES"), qtr("tCOL_WAGE")}));
  EXPECT_EQ(bTable->item(0, 4)->textAlignment() & Qt::AlignRight, Qt::AlignRight);
  auto row = [](QTableWidget* t, int r) {
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c) cells << t->item(r, c)->text();
    return cells;
  };
  ASSERT_EQ(bTable->rowCount(), 3) << "two species and their total";
  EXPECT_EQ(row(bTable, 0), (QStringList{"Apple", "5", "18 m\u00B2", "3 h", "10 kg", "0.0 %", "10.0 \u20AC"}));
  EXPECT_EQ(row(bTable, 2), (QStringList{qtr("tTOTAL"), "6", "20.0 m\u00B2", "5 h", "10 kg", "0.0 %", "6.0 \u20AC"}));
  EXPECT_EQ(bTable->item(2, 0)->font().weight(), QFont::Bold);
  EXPECT_EQ(bTable->item(0, 0)->font().weight(), QFont::DemiBold);

  EXPECT_EQ(find<QTableWidget>(card.get(), "gardenPlantsTable.section.G.table")->rowCount(), 1) << "one species, no total";
  EXPECT_EQ(row(find<QTableWidget>(card.get(), "gardenPlantsTable.section.H.table"), 0)[5], "5.0 %");

  auto* grand = find<QTableWidget>(card.get(), "gardenPlantsTable.grandTotal");
  ASSERT_EQ(grand->rowCount(), 1);
  EXPECT_EQ(row(grand, 0).mid(0, 4), (QStringList{qtr("tTOTAL"), "13", "40.6 m\u00B2", "8 h"}));
  EXPECT_TRUE(grand->item(0, 1)->font().bold());
}

}  // namespace
}  // namespace grv
