// Draws the pictures that the app loads ahead of use at start:
//   emoji/<name>.png            the emoji of the app's emoji table, each rendered from the Noto
//                               Color Emoji font (SIL Open Font License) into a transparent
//                               72 x 72 square;
//   photos/thumbs/gt_<type>.jpg one small illustration per garden type (320 x 200): a sky and
//                               ground gradient with a few drawn shapes.
//   images/blossom.png, fruit.png, plantcare.png  the type icons of recent plant events, emoji
//                               rendered the same way;
//   avatars/unknown_user.jpg    the picture of a user without one of their own (256 x 256).
// Usage: draw_start_pictures <assets folder>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/1_presentation/core/widgets/emoji_asset_table.h"

namespace {

// ---- emoji ----

constexpr int kEmojiSize = 72;
const char* const kEmojiFamily = "Noto Color Emoji";

// Renders one emoji centred in a transparent square; false when the font drew nothing coloured
// (the font is missing or lacks the emoji).
bool saveEmoji(const QString& file, const QString& emoji) {
  QImage image(kEmojiSize, kEmojiSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QFont font(kEmojiFamily);
  font.setPixelSize(58);
  font.setStyleStrategy(QFont::NoFontMerging);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(font);
    const QRectF box = QFontMetricsF(font).tightBoundingRect(emoji);
    p.translate(kEmojiSize / 2.0 - box.center().x(), kEmojiSize / 2.0 - box.center().y());
    p.drawText(QPointF(0, 0), emoji);
  }
  int coloured = 0;
  for (int y = 0; y < kEmojiSize; ++y)
    for (int x = 0; x < kEmojiSize; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() > 128 && (std::abs(c.red() - c.green()) > 24 || std::abs(c.green() - c.blue()) > 24)) ++coloured;
    }
  if (coloured < 40) {
    std::fprintf(stderr, "%s: the emoji font drew no colour picture\n", qPrintable(file));
    return false;
  }
  return image.save(file, "PNG");
}

// ---- garden-type thumbnails ----

constexpr int kThumbW = 320;
constexpr int kThumbH = 200;
constexpr double kHorizon = 118;

void backdrop(QPainter& p, QColor skyTop, QColor skyLow, QColor groundTop, QColor groundLow) {
  QLinearGradient sky(0, 0, 0, kHorizon);
  sky.setColorAt(0, skyTop);
  sky.setColorAt(1, skyLow);
  p.fillRect(QRectF(0, 0, kThumbW, kHorizon), sky);
  QLinearGradient ground(0, kHorizon, 0, kThumbH);
  ground.setColorAt(0, groundTop);
  ground.setColorAt(1, groundLow);
  QPainterPath hill(QPointF(0, kHorizon + 6));
  hill.cubicTo(QPointF(90, kHorizon - 10), QPointF(220, kHorizon + 12), QPointF(kThumbW, kHorizon - 4));
  hill.lineTo(kThumbW, kThumbH);
  hill.lineTo(0, kThumbH);
  hill.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(ground);
  p.drawPath(hill);
}

void sun(QPainter& p, QPointF at, double r, QColor colour = QColor("#FFD45C")) {
  QRadialGradient glow(at, r * 2.2);
  glow.setColorAt(0, QColor(colour.red(), colour.green(), colour.blue(), 120));
  glow.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(at, r * 2.2, r * 2.2);
  p.setBrush(colour);
  p.drawEllipse(at, r, r);
}

void cloud(QPainter& p, QPointF at, double s) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 215));
  p.drawEllipse(at, 16 * s, 10 * s);
  p.drawEllipse(at + QPointF(14 * s, -5 * s), 13 * s, 11 * s);
  p.drawEllipse(at + QPointF(28 * s, 1 * s), 14 * s, 9 * s);
}

// A broadleaf tree standing on `foot`, `h` tall.
void tree(QPainter& p, QPointF foot, double h, QColor crown = QColor("#4E9A3F"), QColor fruit = QColor()) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor("#7A5534"));
  p.drawRect(QRectF(foot.x() - h * 0.05, foot.y() - h * 0.45, h * 0.1, h * 0.45));
  const QPointF c(foot.x(), foot.y() - h * 0.66);
  p.setBrush(crown.darker(115));
  p.drawEllipse(c + QPointF(h * 0.08, h * 0.05), h * 0.34, h * 0.3);
  p.setBrush(crown);
  p.drawEllipse(c, h * 0.34, h * 0.3);
  p.setBrush(crown.lighter(118));
  p.drawEllipse(c + QPointF(-h * 0.1, -h * 0.1), h * 0.16, h * 0.13);
  if (fruit.isValid()) {
    p.setBrush(fruit);
    const double d = h * 0.045;
    for (QPointF o : {QPointF(-0.18, 0.02), QPointF(0.12, -0.12), QPointF(0.2, 0.1), QPointF(-0.05, 0.16),
                      QPointF(0.0, -0.18), QPointF(-0.22, -0.1)})
      p.drawEllipse(c + o * h, d, d);
  }
}

void conifer(QPainter& p, QPointF foot, double h, QColor colour = QColor("#2F6B3A")) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor("#6B4A2E"));
  p.drawRect(QRectF(foot.x() - h * 0.04, foot.y() - h * 0.15, h * 0.08, h * 0.15));
  for (int i = 0; i < 3; ++i) {
    const double base = foot.y() - h * (0.12 + 0.25 * i);
    const double w = h * (0.32 - 0.08 * i);
    QPainterPath tier(QPointF(foot.x() - w, base));
    tier.lineTo(foot.x() + w, base);
    tier.lineTo(foot.x(), base - h * 0.42);
    tier.closeSubpath();
    p.setBrush(i % 2 ? colour.lighter(112) : colour);
    p.drawPath(tier);
  }
}

void bush(QPainter& p, QPointF foot, double w, QColor colour = QColor("#5FA046"), QColor berries = QColor()) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour.darker(112));
  p.drawEllipse(QPointF(foot.x() + w * 0.2, foot.y() - w * 0.3), w * 0.38, w * 0.3);
  p.setBrush(colour);
  p.drawEllipse(QPointF(foot.x() - w * 0.15, foot.y() - w * 0.34), w * 0.38, w * 0.32);
  if (berries.isValid()) {
    p.setBrush(berries);
    for (QPointF o : {QPointF(-0.3, -0.4), QPointF(0.05, -0.5), QPointF(0.3, -0.3), QPointF(-0.1, -0.2),
                      QPointF(0.35, -0.5)})
      p.drawEllipse(QPointF(foot.x() + o.x() * w, foot.y() + o.y() * w), w * 0.05, w * 0.05);
  }
}

void flower(QPainter& p, QPointF at, double r, QColor petals) {
  p.setPen(QPen(QColor("#4F8A3A"), 1.5));
  p.drawLine(at, at + QPointF(0, r * 3));
  p.setPen(Qt::NoPen);
  p.setBrush(petals);
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * M_PI / 5;
    p.drawEllipse(at + QPointF(std::cos(a) * r, std::sin(a) * r), r * 0.75, r * 0.75);
  }
  p.setBrush(QColor("#FFD34E"));
  p.drawEllipse(at, r * 0.6, r * 0.6);
}

// Rows of a bed in perspective between y0 and y1, `n` rows of little plants.
void rows(QPainter& p, double y0, double y1, int n, QColor soil, QColor plant, double x0 = 10, double x1 = 310) {
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double y = y0 + (y1 - y0) * t * t * 0.3 + (y1 - y0) * t * 0.7;
    const double thick = 3 + 8 * t;
    p.setPen(Qt::NoPen);
    p.setBrush(soil);
    p.drawRoundedRect(QRectF(x0, y, x1 - x0, thick), thick / 2, thick / 2);
    p.setBrush(plant);
    const double step = 8 + 14 * t;
    for (double x = x0 + step / 2; x < x1; x += step) p.drawEllipse(QPointF(x, y), thick * 0.45, thick * 0.55);
  }
}

void fence(QPainter& p, double y, double x0, double x1, QColor colour = QColor("#F4EBDD")) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRect(QRectF(x0, y - 16, x1 - x0, 3));
  p.drawRect(QRectF(x0, y - 8, x1 - x0, 3));
  for (double x = x0; x <= x1; x += 12) {
    QPainterPath pale(QPointF(x, y));
    pale.lineTo(x, y - 20);
    pale.lineTo(x + 3, y - 24);
    pale.lineTo(x + 6, y - 20);
    pale.lineTo(x + 6, y);
    pale.closeSubpath();
    p.drawPath(pale);
  }
}

void house(QPainter& p, QPointF foot, double w, QColor wall = QColor("#F2E3C6"), QColor roof = QColor("#B5523B")) {
  p.setPen(Qt::NoPen);
  p.setBrush(wall);
  p.drawRect(QRectF(foot.x() - w / 2, foot.y() - w * 0.6, w, w * 0.6));
  QPainterPath top(QPointF(foot.x() - w * 0.6, foot.y() - w * 0.58));
  top.lineTo(foot.x(), foot.y() - w * 1.0);
  top.lineTo(foot.x() + w * 0.6, foot.y() - w * 0.58);
  top.closeSubpath();
  p.setBrush(roof);
  p.drawPath(top);
  p.setBrush(QColor("#6E4B32"));
  p.drawRect(QRectF(foot.x() - w * 0.1, foot.y() - w * 0.3, w * 0.2, w * 0.3));
  p.setBrush(QColor("#9CCBE0"));
  p.drawRect(QRectF(foot.x() - w * 0.38, foot.y() - w * 0.45, w * 0.18, w * 0.15));
  p.drawRect(QRectF(foot.x() + w * 0.2, foot.y() - w * 0.45, w * 0.18, w * 0.15));
}

void pot(QPainter& p, QPointF foot, double w, QColor leaves = QColor("#4E9A3F")) {
  p.setPen(Qt::NoPen);
  p.setBrush(leaves);
  for (int i = -2; i <= 2; ++i) {
    p.save();
    p.translate(foot.x(), foot.y() - w * 0.7);
    p.rotate(i * 24);
    p.drawEllipse(QPointF(0, -w * 0.45), w * 0.16, w * 0.45);
    p.restore();
  }
  QPainterPath body(QPointF(foot.x() - w / 2, foot.y() - w * 0.75));
  body.lineTo(foot.x() + w / 2, foot.y() - w * 0.75);
  body.lineTo(foot.x() + w * 0.36, foot.y());
  body.lineTo(foot.x() - w * 0.36, foot.y());
  body.closeSubpath();
  p.setBrush(QColor("#C8693F"));
  p.drawPath(body);
  p.setBrush(QColor("#B35A34"));
  p.drawRect(QRectF(foot.x() - w * 0.54, foot.y() - w * 0.82, w * 1.08, w * 0.14));
}

void person(QPainter& p, QPointF foot, double h, QColor shirt) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor("#3E4A5C"));
  p.drawRoundedRect(QRectF(foot.x() - h * 0.1, foot.y() - h * 0.45, h * 0.2, h * 0.45), 2, 2);
  p.setBrush(shirt);
  p.drawRoundedRect(QRectF(foot.x() - h * 0.14, foot.y() - h * 0.8, h * 0.28, h * 0.4), 4, 4);
  p.setBrush(QColor("#E8B894"));
  p.drawEllipse(QPointF(foot.x(), foot.y() - h * 0.9), h * 0.1, h * 0.1);
}

// The garden types, each drawn on a 320 x 200 canvas.
struct Thumb {
  const char* name;
  std::function<void(QPainter&)> draw;
};

std::vector<Thumb> thumbs() {
  const QColor sky("#8EC9EE"), skyLow("#D8EEF7"), grass("#8CC265"), grassLow("#5E9A44");
  const QColor soil("#8A5E3C"), leafy("#5FAE4A");
  return {
      {"open",
       [=](QPainter& p) {
         backdrop(p, sky, skyLow, grass, grassLow);
         sun(p, {262, 38}, 16);
         cloud(p, {50, 36}, 1.0);
         rows(p, 128, 196, 6, soil, leafy);
       }},
      {"private",
       [=](QPainter& p) {
         backdrop(p, sky, skyLow, grass, grassLow);
         sun(p, {48, 36}, 14);
         house(p, {236, 132}, 84);
         tree(p, {96, 150}, 90, QColor("#4E9A3F"));
         fence(p, 190, 0, 320);
         flower(p, {160, 160}, 5, QColor("#E86A8E"));
         flower(p, {180, 166}, 5, QColor("#F2B134"));
       }},
      {"snack",
       [=](QPainter& p) {
         backdrop(p, sky, skyLow, grass, grassLow);
         cloud(p, {200, 30}, 1.1);
         bush(p, {70, 178}, 110, QColor("#4F9C45"), QColor("#D6334A"));
         bush(p, {180, 170}, 90, QColor("#5AA64A"), QColor("#3B3F8F"));
         bush(p, {270, 182}, 100, QColor("#4F9C45"), QColor("#F08A24"));
       }},
      {"market",
       [=](QPainter& p) {
         backdrop(p, sky, skyLow, grass, grassLow);
         sun(p, {40, 34}, 14);
         rows(p, 124, 188, 5, soil, QColor("#6DBB4E"), 10, 230);
         p.setBrush(QColor("#B9854F"));
         p.drawRect(QRectF(244, 150, 62, 38));  // a crate of harvest
         p.setBrush(QColor("#9E6C3C"));
         p.drawRect(QRectF(244, 164, 62, 4));
         p.setBrush(QColor("#E0452F"));
         for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(252 + i * 11.5, 148), 6, 6);
       }},
      {"agroforest",
       [=](QPainter& p) {
         backdrop(p, sky, skyLow, QColor("#C9C468"), QColor("#8EA24A"));
         cloud(p, {220, 28}, 1.0);
         for (int i = 0; i < 5; ++i) tree(p, {30.0 + i * 65, 136}, 62, QColor("#3F8A3A"));
         rows(p, 144, 196, 4, QColor("#D8B75C"), QColor("#E6CF6B"));
       }},
      {"front",
       [=](QPainter& p) {
         backdrop(p, sky, skyLow, grass, grassLow);
         house(p, {160, 140}, 120, QColor("#F5E9D3"), QColor("#8C4A3A"));
         p.setBrush(QColor("#D9CBB2"));
         QPainterPath path(QPointF(150, 140));
         path.lineTo(170, 140);
         path.lineTo(196, 200);
         path.lineTo(124, 200);
         path.closeSubpath();
         p.drawPath(path);
         for (int i = 0; i < 6; ++i) {
           flower(p, {24.0 + i * 17, 168.0 + (i % 2) * 8}, 4.5, i % 2 ? QColor("#E86A8E") : QColor("#9B6AD6"));
           flower(p, {214.0 + i * 17, 168.0 + (i % 2) * 8}, 4.5, i % 2 ? QColor("#F2B134") : QColor("#E86A8E"));
         }
       }},
      {"public",
       [=](QPainter& p) {
         backdrop(p, sky, skyLow, grass, grassLow);
         sun(p, {280, 32}, 13);
         p.setBrush(QColor("#E3D5B8"));
         QPainterPath path(QPointF(140, 122));
         path.cubicTo(QPointF(120, 150), QPointF(230, 170), QPointF(200, 200));
         path.lineTo(150, 200);
         path.cubicTo(QPointF(170, 170), QPointF(100, 150), QPointF(130, 122));
         path.closeSubpath();
         p.drawPath(path);
         tree(p, {50, 150}, 96);
         tree(p, {270, 160}, 104, QColor("#458F3E"));
         p.setBrush(QColor("#8A5A36"));  // a bench
         p.drawRect(QRectF(214, 170, 40, 4));
         p.drawRect(QRectF(214, 162, 40, 3));
         p.drawRect(QRectF(218, 174, 3, 8));
         p.drawRect(QRectF(247, 174, 3, 8));
         person(p, {100, 186}, 40, QColor("#E06B4A"));
       }},
      {"winter",
       [=](QPainter& p) {
         backdrop(p, QColor("#A9C7DE"), QColor("#E8F0F6"), QColor("#F7FAFC"), QColor("#D6E2EC"));
         sun(p, {60, 40}, 12, QColor("#FFF1C2"));
         conifer(p, {250, 176}, 110, QColor("#2E5E45"));
         p.setPen(QPen(QColor("#6B4A2E"), 4, Qt::SolidLine, Qt::RoundCap));  // a bare tree
         p.drawLine(QPointF(110, 180), QPointF(110, 110));
         p.drawLine(QPointF(110, 140), QPointF(86, 116));
         p.drawLine(QPointF(110, 128), QPointF(136, 100));
         p.drawLine(QPointF(110, 118), QPointF(100, 92));
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(255, 255, 255, 230));
         for (int i = 0; i < 40; ++i)
           p.drawEllipse(QPointF((i * 73) % 320, (i * 37) % 120 + 4), 2.0 + (i % 3) * 0.6, 2.0 + (i % 3) * 0.6);
       }},
      {"indoor",
       [=](QPainter& p) {
         p.fillRect(QRectF(0, 0, kThumbW, kThumbH), QColor("#EFE4D2"));
         QLinearGradient view(0, 20, 0, 140);
         view.setColorAt(0, sky);
         view.setColorAt(1, skyLow);
         p.fillRect(QRectF(60, 20, 200, 120), view);
         p.setPen(QPen(QColor("#FFFFFF"), 8));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(60, 20, 200, 120));
         p.drawLine(QPointF(160, 20), QPointF(160, 140));
         p.setPen(Qt::NoPen);
         p.setBrush(QColor("#C9B28F"));  // the sill
         p.drawRect(QRectF(40, 140, 240, 12));
         pot(p, {100, 140}, 36);
         pot(p, {160, 140}, 30, QColor("#6BB552"));
         pot(p, {220, 140}, 38, QColor("#3F8A3A"));
       }},
      {"herbal",
       [=](QPainter& p) {
         backdrop(p, sky, skyLow, grass, grassLow);
         sun(p, {270, 34}, 14);
         p.setPen(QPen(QColor("#A89A84"), 9, Qt::SolidLine, Qt::RoundCap));  // a herb spiral of stones
         p.setBrush(Qt::NoBrush);
         QPainterPath spiral;
         for (int i = 0; i <= 160; ++i) {
           const double a = i * 0.07;
           const QPointF pt(160 + std::cos(a) * (8 + a * 8) * 1.2, 160 + std::sin(a) * (8 + a * 8) * 0.6);
           if (i == 0) spiral.moveTo(pt);
           else spiral.lineTo(pt);
         }
         p.drawPath(spiral);
         p.setPen(Qt::NoPen);
         for (int i = 0; i < 12; ++i) {
           const double a = i * 0.95;
           const QPointF at(160 + std::cos(a) * (10 + a * 8) * 1.2, 154 + std::sin(a) * (10 + a * 8) * 0.6);
           p.setBrush(i % 3 == 0 ? QColor("#7FB069") : i % 3 == 1 ? QColor("#5E9C5A") : QColor("#9AAF6B"));
           p.drawEllipse(at, 9, 7);
         }
         flower(p, {160, 134}, 4, QColor("#9B6AD6"));
       }},
      {"woods",
       [=](QPainter& p) {
         backdrop(p, QColor("#9FCDE0"), QColor("#DDEFE8"), QColor("#6F9E4F"), QColor("#41703A"));
         for (int i = 0; i < 7; ++i) conifer(p, {20.0 + i * 48, 130.0 + (i % 2) * 6}, 86, QColor("#2F6140"));
         for (int i = 0; i < 5; ++i) tree(p, {45.0 + i * 62, 186.0 - (i % 2) * 8}, 90, QColor("#3D7F3A"));
       }},
      {"forestgarden",
       [=](QPainter& p) {
         backdrop(p, sky, skyLow, grass, grassLow);
         cloud(p, {40, 30}, 0.9);
         tree(p, {200, 170}, 150, QColor("#3F8A3A"), QColor("#E0452F"));  // canopy
         tree(p, {90, 172}, 96, QColor("#5AA64A"), QColor("#F2B134"));     // small tree
         bush(p, {150, 186}, 60, QColor("#6BB552"), QColor("#7A2E7A"));    // shrub layer
         bush(p, {272, 190}, 56, QColor("#6BB552"), QColor("#D6334A"));
         for (int i = 0; i < 8; ++i) flower(p, {20.0 + i * 40, 188.0 - (i % 2) * 4}, 3.5, QColor("#F7F2E8"));
       }},
      {"community",
       [=](QPainter& p) {
         backdrop(p, sky, skyLow, grass, grassLow);
         sun(p, {160, 30}, 13);
         for (int i = 0; i < 3; ++i) {  // raised beds
           const QRectF bed(18 + i * 102, 150, 84, 24);
           p.setBrush(QColor("#A0703F"));
           p.drawRect(bed);
           p.setBrush(QColor("#6DBB4E"));
           for (int k = 0; k < 5; ++k) p.drawEllipse(QPointF(bed.left() + 10 + k * 16, bed.top() - 2), 7, 8);
         }
         person(p, {70, 148}, 44, QColor("#3F7FBF"));
         person(p, {170, 146}, 40, QColor("#E0A03A"));
         person(p, {270, 148}, 46, QColor("#C94F6D"));
       }},
      {"nursery",
       [=](QPainter& p) {
         backdrop(p, sky, skyLow, grass, grassLow);
         p.setBrush(QColor(230, 244, 240, 170));  // a greenhouse
         QPainterPath glass(QPointF(170, 140));
         glass.lineTo(170, 80);
         glass.cubicTo(QPointF(200, 48), QPointF(270, 48), QPointF(300, 80));
         glass.lineTo(300, 140);
         glass.closeSubpath();
         p.setPen(QPen(QColor("#FFFFFF"), 2));
         p.drawPath(glass);
         for (double x = 192; x < 300; x += 22) p.drawLine(QPointF(x, 140), QPointF(x, 62));
         p.setPen(Qt::NoPen);
         for (int r = 0; r < 2; ++r)
           for (int i = 0; i < 6; ++i) pot(p, {20.0 + i * 26 + r * 12, 158.0 + r * 30}, 18 + r * 2.0);
       }},
      {"orchard",
       [=](QPainter& p) {
         backdrop(p, sky, skyLow, grass, grassLow);
         cloud(p, {230, 26}, 1.0);
         for (int i = 0; i < 4; ++i) tree(p, {40.0 + i * 80, 140}, 70, QColor("#4E9A3F"), QColor("#D93A2B"));
         for (int i = 0; i < 3; ++i) tree(p, {80.0 + i * 80, 192}, 86, QColor("#55A044"), QColor("#E0452F"));
       }},
      {"extensive",
       [=](QPainter& p) {
         backdrop(p, QColor("#7DBBE6"), QColor("#E3F1F8"), QColor("#B5CF6E"), QColor("#86A94E"));
         sun(p, {60, 34}, 14);
         cloud(p, {170, 40}, 1.3);
         tree(p, {268, 128}, 52, QColor("#4E8A3A"));
         const QColor colours[] = {QColor("#F7F2E8"), QColor("#F2C230"), QColor("#9B6AD6"), QColor("#E05A4F")};
         for (int i = 0; i < 36; ++i)
           flower(p, {static_cast<double>((i * 89) % 316 + 2), 136.0 + (i * 53) % 58}, 2.5 + (i % 3), colours[i % 4]);
       }},
  };
}

bool saveThumb(const QString& file, const std::function<void(QPainter&)>& draw) {
  QImage image(kThumbW, kThumbH, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
  }
  return image.save(file, "JPG", 82);
}

// ---- the garden gate of a new garden ----

// 1024 x 683: a garden behind a hedge, a wooden gate under an arch, and a blank sign board above
// the gate (27 % to 73 % of the width, rows 78 to 130) on which the app writes the garden's name.
bool saveEnterGarden(const QString& file) {
  constexpr int w = 1024;
  constexpr int h = 683;
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 430);
    sky.setColorAt(0, QColor("#9FD3F2"));
    sky.setColorAt(1, QColor("#E4F4FB"));
    p.fillRect(QRectF(0, 0, w, 430), sky);
    p.scale(w / 320.0, 1.0);
    sun(p, {270, 70}, 22);
    cloud(p, {40, 60}, 1.4);
    cloud(p, {150, 40}, 1.0);
    p.resetTransform();
    QLinearGradient ground(0, 420, 0, h);
    ground.setColorAt(0, QColor("#8CC56B"));
    ground.setColorAt(1, QColor("#4F8F3A"));
    p.fillRect(QRectF(0, 420, w, h - 420), ground);
    // The garden beyond the gate.
    p.save();
    p.scale(w / 320.0, 683.0 / 220.0);
    tree(p, {60, 138}, 70, QColor("#4E9A3F"), QColor("#E0483A"));
    tree(p, {255, 140}, 80, QColor("#3F8A3A"));
    conifer(p, {25, 140}, 60);
    bush(p, {160, 140}, 60, QColor("#5FA046"), QColor("#C2185B"));
    p.restore();
    // The hedge on both sides of the gate.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#2F6B3A"));
    p.drawRoundedRect(QRectF(0, 330, 300, 230), 40, 40);
    p.drawRoundedRect(QRectF(724, 330, 300, 230), 40, 40);
    p.setBrush(QColor("#3C7F45"));
    for (int i = 0; i < 14; ++i) {
      p.drawEllipse(QPointF(20 + i * 20.0, 340 + (i % 3) * 6), 26, 22);
      p.drawEllipse(QPointF(744 + i * 20.0, 340 + (i % 2) * 8), 26, 22);
    }
    // The path through the gate.
    QPainterPath path(QPointF(420, 683));
    path.cubicTo(QPointF(450, 600), QPointF(470, 560), QPointF(480, 520));
    path.lineTo(QPointF(544, 520));
    path.cubicTo(QPointF(554, 560), QPointF(574, 600), QPointF(604, 683));
    path.closeSubpath();
    p.setBrush(QColor("#D8C39A"));
    p.drawPath(path);
    // Posts and arch.
    const QColor wood("#8A5A2B");
    const QColor woodDark("#5E3A17");
    p.setBrush(wood);
    p.drawRect(QRectF(300, 150, 34, 420));
    p.drawRect(QRectF(690, 150, 34, 420));
    QPainterPath arch;
    arch.moveTo(300, 170);
    arch.cubicTo(QPointF(380, 40), QPointF(644, 40), QPointF(724, 170));
    arch.lineTo(724, 196);
    arch.cubicTo(QPointF(644, 70), QPointF(380, 70), QPointF(300, 196));
    arch.closeSubpath();
    p.drawPath(arch);
    // The sign board hanging from the arch.
    p.setPen(QPen(woodDark, 4));
    p.drawLine(QPointF(330, 62), QPointF(330, 80));
    p.drawLine(QPointF(694, 62), QPointF(694, 80));
    p.setPen(QPen(woodDark, 5));
    p.setBrush(QColor("#E9C98F"));
    p.drawRoundedRect(QRectF(276, 76, 472, 58), 10, 10);
    // The two wings of the gate, slightly open.
    p.setPen(QPen(woodDark, 3));
    p.setBrush(wood);
    for (int wing = 0; wing < 2; ++wing) {
      const double x0 = wing == 0 ? 334 : 560;
      for (int bar = 0; bar < 6; ++bar) p.drawRect(QRectF(x0 + bar * 22, 330, 14, 230));
      p.drawRect(QRectF(x0 - 2, 360, 134, 16));
      p.drawRect(QRectF(x0 - 2, 500, 134, 16));
    }
    // Flowers along the hedge.
    const QColor colours[] = {QColor("#F7F2E8"), QColor("#F2C230"), QColor("#9B6AD6"), QColor("#E05A4F")};
    for (int i = 0; i < 40; ++i) {
      const double x = i < 20 ? 10 + i * 14.0 : 734 + (i - 20) * 14.0;
      flower(p, {x, 600.0 + (i * 37) % 60}, 6 + (i % 3) * 2, colours[i % 4]);
    }
  }
  return image.save(file, "PNG");
}

// The picture of a user without one of their own: a light silhouette of head and shoulders on a
// warm grey, square (avatars clip it to a circle).
bool saveUnknownUser(const QString& file) {
  constexpr int kSide = 256;
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(QColor("#BCAAA4"));
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#F3EDEA"));
    p.drawEllipse(QPointF(kSide / 2.0, kSide * 0.39), kSide * 0.19, kSide * 0.19);
    QPainterPath shoulders;
    shoulders.moveTo(kSide * 0.14, kSide);
    shoulders.cubicTo(kSide * 0.14, kSide * 0.66, kSide * 0.32, kSide * 0.62, kSide / 2.0, kSide * 0.62);
    shoulders.cubicTo(kSide * 0.68, kSide * 0.62, kSide * 0.86, kSide * 0.66, kSide * 0.86, kSide);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
  }
  return image.save(file, "JPG", 86);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_start_pictures <assets folder>\n");
    return 2;
  }
  const QString assets = QString::fromLocal8Bit(argv[1]);
  const QString emojiFolder = assets + "/emoji";
  const QString thumbFolder = assets + "/photos/thumbs";
  const QString avatarFolder = assets + "/avatars";
  if (!QDir().mkpath(emojiFolder) || !QDir().mkpath(thumbFolder) || !QDir().mkpath(avatarFolder)) {
    std::fprintf(stderr, "cannot make the folders below %s\n", argv[1]);
    return 1;
  }
  if (!QFontDatabase::families().contains(kEmojiFamily)) {
    std::fprintf(stderr, "the font \"%s\" is not installed (tools/bootstrap installs it)\n", kEmojiFamily);
    return 1;
  }
  int written = 0;
  bool ok = true;
  auto count = [&](bool saved, const QString& what) {
    if (!saved) std::fprintf(stderr, "cannot write %s\n", qPrintable(what));
    ok = ok && saved;
    written += saved ? 1 : 0;
  };
  for (const auto& entry : grv::kEmojiAssetTable) {
    const QString file = emojiFolder + "/" + QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size())) + ".png";
    count(saveEmoji(file, QString::fromUtf8(entry.emoji.data(), static_cast<qsizetype>(entry.emoji.size()))), file);
  }
  for (const auto& thumb : thumbs()) {
    const QString file = thumbFolder + "/gt_" + thumb.name + ".jpg";
    count(saveThumb(file, thumb.draw), file);
  }
  // The type icons of a garden's recent plant events.
  for (const auto& [name, emoji] : {std::pair{"blossom", "\xF0\x9F\x8C\xB8"}, std::pair{"fruit", "\xF0\x9F\x8D\x8E"},
                                    std::pair{"plantcare", "\xE2\x9C\x82\xEF\xB8\x8F"}}) {
    const QString file = assets + "/images/" + name + ".png";
    count(saveEmoji(file, QString::fromUtf8(emoji)), file);
  }
  const QString gate = assets + "/images/entergarden.png";
  count(saveEnterGarden(gate), gate);
  count(saveUnknownUser(avatarFolder + "/unknown_user.jpg"), avatarFolder + "/unknown_user.jpg");
  std::printf("%d pictures written below %s\n", written, argv[1]);
  return ok ? 0 : 1;
}
