// The wizard's question tiles and the visibility grid: columns by width, the pictures by level
// and which levels carry a recommendation.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "app/1_presentation/garden/garden_creation_v2/wizard_tiles.h"
#include "platform/i18n/asset_root.h"
#include "platform/ui/semantics.h"

namespace grv {
namespace {

TEST(GardenVisibilityTiles, ColumnsAndGridWidthFollowTheWidth) {
  struct Case {
    double width;
    int columns;
    double grid;
  };
  for (const Case& c : {Case{465, 2, 465}, Case{466, 3, 466}, Case{300, 2, 300}, Case{2000, 3, 736}, Case{700, 3, 700}}) {
    EXPECT_EQ(GardenVisibilityTiles::columnsFor(c.width), c.columns) << c.width;
    EXPECT_EQ(GardenVisibilityTiles::gridWidthFor(c.width), c.grid) << c.width;
  }
}

TEST(GardenVisibilityTiles, PicturesLabelsAndRecommendationsByValue) {
  EXPECT_EQ(GardenOpennessIcon::assetFor(7), "assets/images/gardenprivacy/4public_geodata.png");
  EXPECT_EQ(GardenOpennessIcon::assetFor(-1), "assets/images/gardenprivacy/0private.png");
  EXPECT_EQ(GardenOpennessIcon::assetFor(GardenVisibilityTiles::levelOf("public2_vision")),
            "assets/images/gardenprivacy/2public_vision.png");
  EXPECT_EQ(GardenVisibilityTiles::levelOf("friends_only"), 0) << "an unknown value shows the private picture";
  EXPECT_EQ(GardenVisibilityTiles::labelKeyFor("friends_only"), "tGARDEN_VISIBILITY_FRIENDS_ONLY");
  int recommended = 0;
  for (const std::string& value : GardenVisibilityTiles::values())
    recommended += GardenVisibilityTiles::recommendationKeyFor(value) ? 1 : 0;
  EXPECT_EQ(recommended, 2);
  EXPECT_EQ(GardenVisibilityTiles::recommendationKeyFor("public3_events"), "tGARDEN_VISIBILITY_BADGE_PUBLIC3_EVENTS");
  EXPECT_EQ(GardenVisibilityTiles::recommendationKeyFor("public4_geodata"), "tGARDEN_VISIBILITY_BADGE_PUBLIC4_GEODATA");
  EXPECT_EQ(GardenOpennessIcon::decodeWidthFor(100, 2.0), 224);
  EXPECT_EQ(GardenOpennessIcon::decodeWidthFor(1000, 2.0), 640);
  EXPECT_EQ(GardenOpennessIcon::decodeWidthFor(0, 2.0), std::nullopt);
}

TEST(GardenOpennessIcon, EveryLevelHasASquarePictureInTheAssets) {
  const auto root = assetRoot();
  ASSERT_TRUE(root) << root.error();
  for (int level = 0; level < GardenOpennessIcon::kLevels; ++level) {
    const std::string asset = GardenOpennessIcon::assetFor(level);
    ASSERT_TRUE(asset.starts_with("assets/")) << asset;
    const QImage picture(QString::fromStdString((*root / asset.substr(7)).string()));
    EXPECT_FALSE(picture.isNull()) << asset;
    EXPECT_EQ(picture.width(), picture.height()) << asset;
  }
}

TEST(GardenVisibilityTiles, TappingATileReportsItsValueAndTheFaqOpensItsAnswer) {
  std::vector<std::string> tapped;
  GardenVisibilityTiles tiles(GardenVisibilityTiles::values(), "public1_view",
                              [&](const std::string& value) { tapped.push_back(value); });
  tiles.resize(480, 800);
  EXPECT_EQ(tiles.columns(), 3);
  auto* tile = qobject_cast<QPushButton*>(ui::findBySemanticsId(&tiles, "garden.visibility.tile.public3_events"));
  ASSERT_NE(tile, nullptr);
  EXPECT_FALSE(tile->isChecked());
  tile->click();
  EXPECT_EQ(tapped, std::vector<std::string>{"public3_events"});
  EXPECT_EQ(tiles.findChildren<QLabel*>("garden.visibility.tile.recommendation").size(), 2);
  EXPECT_EQ(tiles.findChildren<QLabel*>("garden.visibility.tile.check").size(), 1) << "only the selected tile";

  WizardFaqTile faq("Why?", "Because.", "wizard.faq.test");
  EXPECT_FALSE(faq.isExpanded());
  EXPECT_EQ(faq.toggle()->accessibleName(), "Why?");
  faq.toggle()->click();
  EXPECT_TRUE(faq.isExpanded());
  faq.toggle()->click();
  EXPECT_FALSE(faq.isExpanded());
}

}  // namespace
}  // namespace grv
