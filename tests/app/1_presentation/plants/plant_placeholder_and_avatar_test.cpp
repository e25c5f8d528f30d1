// What a plant without a photo shows, and the round crop avatars of the bed planner.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include "app/1_presentation/core/images/decode_hints.h"
#include "app/1_presentation/garden/beds/bed_palette.h"
#include "app/1_presentation/plants/crop_avatar.h"
#include "app/1_presentation/plants/info_header.h"
#include "app/1_presentation/plants/plant_image_widget.h"
#include "app/1_presentation/widgets/plant_placeholder.h"
#include "event_loop_support.h"
#include "plant_image_support.h"
#include "platform/i18n/asset_root.h"
#include "platform/i18n/translations.h"

namespace grv {
namespace {

using grv::testing::PlantPictureServer;

QImage renderWidget(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);  // no window background
  return image;
}

bool colorNear(QColor a, QColor b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(PlantPlaceholder, AGradientOfTheClimateZoneColoursUnderTheGrowthFormMandala) {
  Plant plant(1, "Tomato", "Solanum lycopersicum");
  plant.frostresistance_min = 10;
  plant.frostresistance_max = 11;
  struct Case {
    const char* growtype;
    const char* mandala;
  };
  for (const Case& c : std::vector<Case>{{"PA", "P"}, {"b", "B"}, {"S", "S"}, {"K", "K"}, {"W", "W"}, {"X", "P"}}) {
    plant.growtype = c.growtype;
    EXPECT_EQ(PlantPlaceholderLook::of(plant).mandalaAsset, std::string("assets/images/mandala_bg_") + c.mandala + ".png");
  }
  EXPECT_EQ(PlantPlaceholderLook::of(plant).colors, (std::vector<ArgbColor>{0xFFFF2C21, 0xFFFE531B}));

  // The gradient runs from 60 % below the centre (the first colour) up to the top (the last).
  QImage image(100, 200, QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  paintPlantPlaceholder(painter, QRectF(0, 0, 100, 200), PlantPlaceholderLook{{0xFFFF0000, 0xFF0000FF}, ""}, QImage());
  painter.end();
  EXPECT_TRUE(colorNear(image.pixelColor(50, 0), QColor(0, 0, 255)));
  EXPECT_TRUE(colorNear(image.pixelColor(50, 199), QColor(255, 0, 0)));
  EXPECT_TRUE(colorNear(image.pixelColor(50, 161), QColor(255, 0, 0), 20));
}

TEST(PlantPlaceholder, DrawsTheMandalaWhenTheAssetIsThereAndOnlyTheGradientWhenNot) {
  QTemporaryDir assets;
  ASSERT_TRUE(QDir(assets.path()).mkpath("images"));
  QImage mandala(40, 40, QImage::Format_ARGB32);
  mandala.fill(QColor(255, 255, 255));
  ASSERT_TRUE(mandala.save(assets.filePath("images/mandala_bg_W.png")));
  setAssetRoot(assets.path().toStdString());

  Plant water(2, "Water mint", "Mentha aquatica");
  water.growtype = "W";
  PlantPlaceholder drawn(water);
  drawn.resize(80, 120);
  ASSERT_TRUE(spinUntil([&] { return drawn.showsMandala(); }));
  EXPECT_TRUE(colorNear(renderWidget(drawn).pixelColor(40, 60), Qt::white));  // fitted to the width, centred

  Plant climber(3, "Hop", "Humulus lupulus");
  climber.growtype = "K";  // no such asset in this folder
  PlantPlaceholder plain(climber);
  plain.resize(80, 120);
  plain.show();
  const int px = PlantMandalas::decodeWidthFor(80, appDevicePixelRatio(&plain));
  ASSERT_TRUE(spinUntil([px] { return PlantMandalas::loaded("assets/images/mandala_bg_K.png", px).has_value(); }));
  EXPECT_FALSE(plain.showsMandala());
  EXPECT_FALSE(colorNear(renderWidget(plain).pixelColor(40, 60), Qt::white));

  // Mandalas are decoded at about the width they are drawn, in steps of 32 pixels, never wider
  // than stored: thin lines stay whole in small boxes.
  EXPECT_EQ(PlantMandalas::decodeWidthFor(56, 2), 128);
  EXPECT_EQ(PlantMandalas::decodeWidthFor(64, 2), 128);
  EXPECT_EQ(PlantMandalas::decodeWidthFor(0, 2), 0);
  EXPECT_EQ(PlantMandalas::decodeWidthFor(300, 2), 0);
  QImage large(512, 512, QImage::Format_ARGB32);
  large.fill(QColor(255, 255, 255));
  ASSERT_TRUE(large.save(assets.filePath("images/mandala_bg_B.png")));
  spawnFn([]() -> Task<void> { (void)co_await PlantMandalas::load("assets/images/mandala_bg_B.png", 128); });
  ASSERT_TRUE(spinUntil([] { return PlantMandalas::loaded("assets/images/mandala_bg_B.png", 128).has_value(); }));
  EXPECT_EQ(PlantMandalas::loaded("assets/images/mandala_bg_B.png", 128)->size(), QSize(128, 128));
  setAssetRoot({});
}

TEST(CropAvatar, ARingInTheCropColourAroundThePlantsPictureOrALeaf) {
  CropProfile beans;
  beans.family = "Fabaceae";
  const QColor ring = BedPalette::crop(&beans);

  CropAvatar leafOnly(nullptr, &beans, 40);
  EXPECT_EQ(leafOnly.size(), QSize(40, 40));
  EXPECT_EQ(leafOnly.image(), nullptr);
  EXPECT_EQ(leafOnly.ringColor(), ring);
  const QImage drawn = renderWidget(leafOnly);
  EXPECT_TRUE(colorNear(drawn.pixelColor(20, 1), ring));        // the ring, 2 px wide
  EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0);            // round: the corners stay empty
  EXPECT_FALSE(colorNear(drawn.pixelColor(20, 4), ring));       // inside: the ground colour
  EXPECT_NE(drawn.pixelColor(20, 4), drawn.pixelColor(19, 16));  // and a leaf in the middle

  PlantPictureServer s;
  const Plant plant = s.plantWithPhoto(71);
  CropAvatar withPicture(&plant, nullptr, 30, nullptr, s.requests);
  EXPECT_EQ(withPicture.ringColor(), BedPalette::crop(nullptr));
  ASSERT_NE(withPicture.image(), nullptr);
  EXPECT_EQ(withPicture.image()->geometry(), QRect(2, 2, 26, 26));
  EXPECT_EQ(withPicture.image()->slot(), "priority");
  withPicture.show();
  ASSERT_TRUE(spinUntil([&] { return withPicture.image()->shown() == PersistentPlantImage::Shown::picture; }));
  const QImage shown = renderWidget(withPicture);
  EXPECT_TRUE(colorNear(shown.pixelColor(15, 15), QColor(0x2E, 0x7D, 0x32)));  // the picture, cut to a circle
  EXPECT_TRUE(colorNear(shown.pixelColor(15, 0), BedPalette::crop(nullptr)));
  EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(shown.pixelColor(3, 3).alpha(), 0);  // a corner of the picture's box: outside the circle
}

TEST(InfoHeader, TheTranslatedLabelWrapsBesideAnInfoIconThatExplainsTheField) {
  InfoHeader header("tSUN3", "tMOIST4");
  header.resize(120, 60);
  header.show();
  EXPECT_EQ(header.label()->text(), qtr("tSUN3"));
  EXPECT_EQ(header.label()->property("textRole").toString(), "titleSmall");
  EXPECT_TRUE(header.label()->wordWrap());
  EXPECT_EQ(header.icon()->toolTip(), qtr("tMOIST4"));
  EXPECT_EQ(header.icon()->size(), QSize(16, 16));
  // The icon sits at the top right, 4 pixels after the label.
  EXPECT_EQ(header.icon()->geometry().top(), 0);
  EXPECT_EQ(header.icon()->geometry().right(), header.width() - 1);
  EXPECT_EQ(header.icon()->geometry().left() - header.label()->geometry().right() - 1, InfoHeader::kGap);
}

}  // namespace
}  // namespace grv
