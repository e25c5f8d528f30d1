// The plant picture views as a person sees them, in the app's light and dark themes: the
// placeholder of a plant without photo, a cached picture, the spinner of a picture on its way,
// and crop avatars. The pictures go to <build>/test-output/plants/ (GROVANTHEL_TEST_OUTPUT) so
// that they can be looked at; the test checks what each shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "app/1_presentation/plants/crop_avatar.h"
#include "app/1_presentation/plants/info_header.h"
#include "app/1_presentation/plants/plant_image_widget.h"
#include "app/1_presentation/plants/plant_image_support.h"
#include "app/1_presentation/core/app_theme.h"
#include "event_loop_support.h"
#include "platform/i18n/translations.h"
#include "platform/ui/theme.h"

namespace grv {
namespace {

using grv::testing::PlantPictureServer;
using Shown = PersistentPlantImage::Shown;

// A landscape photo stand-in: sky, meadow and a red fruit, so that cropping and scaling show.
std::string orchardPhoto() {
  QImage image(480, 320, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, 200);
  sky.setColorAt(0, QColor(0x7F, 0xB8, 0xE8));
  sky.setColorAt(1, QColor(0xD9, 0xEE, 0xF7));
  p.fillRect(0, 0, 480, 200, sky);
  p.fillRect(0, 200, 480, 120, QColor(0x4C, 0x8C, 0x3A));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xC6, 0x28, 0x28));
  p.drawEllipse(QPointF(240, 170), 70, 64);
  p.setBrush(QColor(0x2E, 0x7D, 0x32));
  p.drawEllipse(QPointF(262, 96), 26, 12);
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);  // stored as ".webp" all the same: read by content
  return bytes.toStdString();
}

QImage renderOnBackground(QWidget& widget, QColor background) {
  QImage image(widget.size() * 2, QImage::Format_ARGB32);
  image.setDevicePixelRatio(2);
  image.fill(background);
  widget.render(&image);
  return image;
}

void savePlantViewPicture(const QImage& image, const QString& name) {
  const QByteArray folder = qgetenv("GROVANTHEL_TEST_OUTPUT");
  if (folder.isEmpty()) return;
  const QString dir = QString::fromUtf8(folder) + "/plants";
  QDir().mkpath(dir);
  EXPECT_TRUE(image.save(dir + "/" + name + ".png")) << name.toStdString();
}

TEST(PlantViewsRendered, PlaceholderPictureSpinnerAndCropAvatarsInBothThemes) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  ASSERT_TRUE(translations().loadFromAssets("en").has_value());
  const QPalette paletteBefore = app->palette();
  const QString sheetBefore = app->styleSheet();

  for (const bool dark : {false, true}) {
    const ui::Theme& theme = dark ? AppThemes::darkTheme() : AppThemes::lightTheme();
    ui::applyTheme(*app, theme);
    const QString suffix = dark ? "_dark" : "_light";
    const QColor page = theme.scaffoldBackground;

    PlantPictureServer s;
    s.picture = orchardPhoto();
    const std::int64_t base = dark ? 900 : 800;

    // A tree without photo, hardy from zone 5 to 8.
    Plant noPhoto(base + 1, "Walnut", "Juglans regia");
    noPhoto.frostresistance_min = 5;
    noPhoto.frostresistance_max = 8;
    noPhoto.growtype = "B";
    // A picture that never arrives.
    Plant waiting = s.plantWithPhoto(base + 3);
    s.server.answer = [&s, base](const grv::testing::Received& r) -> std::optional<std::string> {
      const std::string path = r.path.substr(0, r.path.find('?'));
      if (path.find("/" + std::to_string(base + 3) + "/") != std::string::npos) return std::nullopt;  // never answers
      return grv::testing::LocalServer::reply(200, s.picture, "", "image/jpeg");
    };

    QWidget sheet;
    sheet.setAutoFillBackground(true);
    auto* row = new QHBoxLayout(&sheet);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    PlantImageOptions box;
    box.width = 160;
    box.height = 120;
    box.requests = s.requests;
    auto* placeholder = new PlantImageWidget(noPhoto, box);
    auto* picture = new PlantImageWidget(s.plantWithPhoto(base + 2), box);
    auto* spinner = new PlantImageWidget(waiting, box);
    for (QWidget* w : {static_cast<QWidget*>(placeholder), static_cast<QWidget*>(picture), static_cast<QWidget*>(spinner)}) {
      w->setFixedSize(160, 120);
      row->addWidget(w);
    }
    auto* avatars = new QVBoxLayout();
    auto* avatarRow = new QHBoxLayout();
    CropProfile beans;
    beans.family = "Fabaceae";
    CropProfile clover = beans;
    clover.isCoverCrop = true;
    CropProfile tomato;
    tomato.family = "Solanaceae";
    const Plant tomatoPlant = s.plantWithPhoto(base + 4);
    auto* small = new CropAvatar(&tomatoPlant, &tomato, 22, nullptr, s.requests);
    auto* medium = new CropAvatar(&tomatoPlant, &tomato, 36, nullptr, s.requests);
    auto* large = new CropAvatar(&tomatoPlant, &tomato, 56, nullptr, s.requests);
    auto* leaf = new CropAvatar(nullptr, &beans, 56);
    auto* cover = new CropAvatar(nullptr, &clover, 36);
    auto* none = new CropAvatar(&noPhoto, nullptr, 56, nullptr, s.requests);
    for (QWidget* w : {static_cast<QWidget*>(small), static_cast<QWidget*>(medium), static_cast<QWidget*>(large),
                       static_cast<QWidget*>(leaf), static_cast<QWidget*>(cover), static_cast<QWidget*>(none)})
      avatarRow->addWidget(w, 0, Qt::AlignVCenter);
    avatars->addLayout(avatarRow);
    auto* header = new InfoHeader("tBD_C_FIELD_TREE_ZH", "tSUN3");  // a label long enough to wrap
    header->setFixedWidth(200);
    avatars->addWidget(header);
    row->addLayout(avatars);
    sheet.show();

    ASSERT_TRUE(spinUntil([&] {
      return placeholder->image()->shown() == Shown::placeholder && picture->image()->shown() == Shown::picture &&
             large->image()->shown() == Shown::picture && medium->image()->shown() == Shown::picture &&
             small->image()->shown() == Shown::picture && none->image()->shown() == Shown::placeholder;
    }));
    EXPECT_EQ(spinner->image()->shown(), Shown::spinner);
    EXPECT_EQ(picture->image()->decodeHints(), (DecodeHints{320, std::nullopt}));
    EXPECT_GT(header->label()->height(), header->icon()->height() + 8) << "the label wraps beside its icon";
    spinUntil([] { return false; }, 100);  // let the last paints happen

    savePlantViewPicture(renderOnBackground(sheet, page), "sheet" + suffix);
    savePlantViewPicture(renderOnBackground(*placeholder, page), "placeholder" + suffix);
    savePlantViewPicture(renderOnBackground(*picture, page), "cached_picture" + suffix);
    savePlantViewPicture(renderOnBackground(*spinner, page), "spinner" + suffix);
    savePlantViewPicture(renderOnBackground(*large, page), "crop_avatar_picture" + suffix);
    savePlantViewPicture(renderOnBackground(*leaf, page), "crop_avatar_leaf" + suffix);
    savePlantViewPicture(renderOnBackground(*header, page), "info_header" + suffix);

    // The cached picture covers its box: the fruit in the middle, no page colour at the edges.
    const QImage shown = renderOnBackground(*picture, page);
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_GT(middle.red(), 150);
    EXPECT_LT(middle.green(), 90);
    EXPECT_NE(shown.pixelColor(1, 1), page);
    EXPECT_NE(shown.pixelColor(shown.width() - 2, shown.height() - 2), page);
  }
  app->setStyleSheet(sheetBefore);
  app->setPalette(paletteBefore);
}

}  // namespace
}  // namespace grv
