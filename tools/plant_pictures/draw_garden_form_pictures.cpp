// Draws the pictures of the garden forms' pickers into assets/images:
//   the nine biomes (05wald.png, 08montan.png, 01marin.png, 03open.png, 09edge.png, 02wet.png,
//   04steppe.png, 07urban.png, 06kultur.png): a small landscape on a transparent square;
//   the four soil types (sandy_soil.jpg, silty_soil.jpg, loamy_soil.jpg, clay_soil.jpg): a soil
//   texture of grains in the soil's colour;
//   the six soil conditions (salt.png, soilchalk.png, soilStone.png, pollution.png, water.png,
//   pollinatorWind.png): a simple sign each;
//   the fertility ends (soilpoints1.png ... soilpoints6.png): a mound with 1 to 6 green sprouts;
//   the garden's openness levels (gardenprivacy/0private.png, 1public_view.png,
//   2public_vision.png, 3public_events.png, 4public_geodata.png): a garden in a picket fence
//   whose gap at the front grows from none to nearly all of it, with a path out once it opens.
// Usage: draw_garden_form_pictures <images folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&, double side)>;

bool savePicture(const QString& file, int side, bool opaque, const Draw& draw) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, side);
  }
  return image.save(file, nullptr, opaque ? 88 : -1);
}

void ground(QPainter& p, double s, QColor sky, QColor land) {
  QPainterPath disc;
  disc.addEllipse(QRectF(2, 2, s - 4, s - 4));
  p.setClipPath(disc);
  QLinearGradient g(0, 0, 0, s);
  g.setColorAt(0, sky.lighter(130));
  g.setColorAt(0.6, sky);
  p.fillRect(QRectF(0, 0, s, s), g);
  p.setPen(Qt::NoPen);
  p.setBrush(land);
  p.drawRect(QRectF(0, s * 0.66, s, s * 0.34));
}

void tree(QPainter& p, double x, double y, double h, QColor crown) {
  p.setBrush(QColor(110, 76, 40));
  p.drawRect(QRectF(x - h * 0.05, y - h * 0.35, h * 0.1, h * 0.35));
  p.setBrush(crown);
  p.drawEllipse(QPointF(x, y - h * 0.6), h * 0.28, h * 0.35);
}

void triangle(QPainter& p, double x, double base, double w, double h, QColor c) {
  QPainterPath t;
  t.moveTo(x - w / 2, base);
  t.lineTo(x, base - h);
  t.lineTo(x + w / 2, base);
  t.closeSubpath();
  p.setBrush(c);
  p.drawPath(t);
}

void grains(QPainter& p, double s, QColor base, QColor grain, int count, double size, quint32 seed) {
  p.fillRect(QRectF(0, 0, s, s), base);
  QRandomGenerator random(seed);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    p.setBrush(i % 3 ? grain : grain.darker(130));
    const double r = size * (0.5 + random.generateDouble());
    p.drawEllipse(QPointF(random.generateDouble() * s, random.generateDouble() * s), r, r * 0.8);
  }
}

// A garden on an oval of grass, ringed by a picket fence that leaves a gap of `gapDegrees` at the
// front; the pickets behind the garden are drawn before it, those in front after it.
void opennessGarden(QPainter& p, double s, double gapDegrees) {
  const QPointF centre(s * 0.5, s * 0.6);
  const double rx = s * 0.4, ry = s * 0.2;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 180, 80));
  p.drawEllipse(centre, rx * 1.15, ry * 1.35);
  if (gapDegrees > 0) {  // a path leads out through the gap
    QPainterPath path;
    const double half = s * (0.03 + gapDegrees / 360.0 * 0.07);
    path.moveTo(centre.x() - s * 0.03, centre.y() + ry * 0.2);
    path.lineTo(centre.x() + s * 0.03, centre.y() + ry * 0.2);
    path.lineTo(centre.x() + half, centre.y() + ry * 1.33);
    path.lineTo(centre.x() - half, centre.y() + ry * 1.33);
    path.closeSubpath();
    p.setBrush(QColor(214, 184, 130));
    p.drawPath(path);
  }
  constexpr int kPickets = 24;
  const double pi = 3.14159265358979;
  auto pointAt = [&](int i) {
    const double a = i * 2 * pi / kPickets;
    return QPointF(centre.x() + rx * std::cos(a), centre.y() + ry * std::sin(a));
  };
  auto standing = [&](int i) {  // the front of the oval is at 90 degrees
    double fromFront = std::fmod(std::abs(i * 360.0 / kPickets - 90.0), 360.0);
    if (fromFront > 180) fromFront = 360 - fromFront;
    return gapDegrees <= 0 || fromFront > gapDegrees / 2;
  };
  const double h = s * 0.17, w = s * 0.032;
  const QColor wood(160, 112, 62), edge(105, 70, 35);
  auto drawPickets = [&](bool front) {
    for (int i = 0; i < kPickets; ++i) {
      const bool inFront = std::sin(i * 2 * pi / kPickets) >= 0;
      if (inFront != front || !standing(i)) continue;
      const QPointF base = pointAt(i);
      const int next = (i + 1) % kPickets;
      if (standing(next)) {
        const QPointF other = pointAt(next);
        p.setPen(QPen(edge, s * 0.012, Qt::SolidLine, Qt::RoundCap));
        for (double rail : {0.35, 0.72}) p.drawLine(base - QPointF(0, h * rail), other - QPointF(0, h * rail));
      }
      QPainterPath picket;
      picket.moveTo(base.x() - w / 2, base.y());
      picket.lineTo(base.x() - w / 2, base.y() - h + w / 2);
      picket.lineTo(base.x(), base.y() - h);
      picket.lineTo(base.x() + w / 2, base.y() - h + w / 2);
      picket.lineTo(base.x() + w / 2, base.y());
      picket.closeSubpath();
      p.setPen(QPen(edge, s * 0.006));
      p.setBrush(wood);
      p.drawPath(picket);
    }
  };
  drawPickets(false);
  p.setPen(Qt::NoPen);
  tree(p, centre.x() - s * 0.13, centre.y() + s * 0.02, s * 0.42, QColor(46, 125, 50));
  p.setBrush(QColor(76, 160, 70));
  p.drawEllipse(QPointF(centre.x() + s * 0.15, centre.y() - s * 0.02), s * 0.09, s * 0.06);
  const QColor blossoms[] = {QColor(230, 70, 70), QColor(250, 200, 40), QColor(170, 90, 200)};
  for (int i = 0; i < 5; ++i) {
    p.setBrush(blossoms[i % 3]);
    p.drawEllipse(QPointF(centre.x() + s * (0.04 + 0.05 * i), centre.y() + s * (0.07 - 0.012 * (i % 2))), s * 0.018, s * 0.018);
  }
  drawPickets(true);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_garden_form_pictures <images folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) return 1;
  const QColor sky(150, 205, 240), grass(120, 180, 80);
  struct Item {
    const char* file;
    int side;
    bool opaque;
    Draw draw;
  };
  const Item items[] = {
      {"05wald.png", 128, false, [&](QPainter& p, double s) { ground(p, s, sky, grass.darker(120));
         for (int i = 0; i < 4; ++i) tree(p, s * (0.2 + 0.2 * i), s * 0.8, s * 0.5, QColor(0, 100, 25)); }},
      {"08montan.png", 128, false, [&](QPainter& p, double s) { ground(p, s, sky, grass);
         triangle(p, s * 0.35, s * 0.75, s * 0.7, s * 0.55, QColor(121, 85, 72));
         triangle(p, s * 0.7, s * 0.75, s * 0.6, s * 0.4, QColor(141, 110, 99)); }},
      {"01marin.png", 128, false, [&](QPainter& p, double s) { ground(p, s, sky, QColor(10, 30, 100));
         p.setBrush(QColor(230, 210, 150)); p.drawEllipse(QPointF(s * 0.15, s * 0.85), s * 0.35, s * 0.12); }},
      {"03open.png", 128, false, [&](QPainter& p, double s) { ground(p, s, sky, QColor(200, 190, 60));
         p.setBrush(QColor(255, 235, 59)); p.drawEllipse(QPointF(s * 0.75, s * 0.28), s * 0.1, s * 0.1); }},
      {"09edge.png", 128, false, [&](QPainter& p, double s) { ground(p, s, sky, grass);
         tree(p, s * 0.2, s * 0.8, s * 0.55, QColor(0, 100, 25)); tree(p, s * 0.38, s * 0.8, s * 0.4, QColor(30, 120, 40)); }},
      {"02wet.png", 128, false, [&](QPainter& p, double s) { ground(p, s, sky, grass);
         p.setBrush(QColor(0, 170, 255)); p.drawEllipse(QPointF(s * 0.5, s * 0.8), s * 0.35, s * 0.1);
         p.setPen(QPen(QColor(60, 120, 40), 3)); for (int i = 0; i < 5; ++i) p.drawLine(QPointF(s * (0.2 + 0.05 * i), s * 0.75), QPointF(s * (0.18 + 0.05 * i), s * 0.55)); }},
      {"04steppe.png", 128, false, [&](QPainter& p, double s) { ground(p, s, sky, QColor(155, 200, 55));
         p.setBrush(QColor(120, 150, 40)); for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(s * (0.15 + 0.17 * i), s * 0.7), s * 0.05, s * 0.03); }},
      {"07urban.png", 128, false, [&](QPainter& p, double s) { ground(p, s, sky, QColor(120, 120, 120));
         p.setBrush(QColor(70, 70, 70)); p.drawRect(QRectF(s * 0.2, s * 0.3, s * 0.2, s * 0.4)); p.drawRect(QRectF(s * 0.5, s * 0.2, s * 0.25, s * 0.5)); }},
      {"06kultur.png", 128, false, [&](QPainter& p, double s) { ground(p, s, sky, QColor(150, 110, 70));
         p.setPen(QPen(QColor(255, 55, 55), 3)); for (int i = 0; i < 6; ++i) p.drawLine(QPointF(0, s * (0.7 + 0.05 * i)), QPointF(s, s * (0.68 + 0.05 * i))); }},
      {"sandy_soil.jpg", 160, true, [](QPainter& p, double s) { grains(p, s, QColor(222, 196, 140), QColor(190, 160, 100), 420, 2.5, 1); }},
      {"silty_soil.jpg", 160, true, [](QPainter& p, double s) { grains(p, s, QColor(160, 120, 80), QColor(130, 95, 60), 300, 2.0, 2); }},
      {"loamy_soil.jpg", 160, true, [](QPainter& p, double s) { grains(p, s, QColor(110, 75, 45), QColor(80, 55, 30), 200, 4.0, 3); }},
      {"clay_soil.jpg", 160, true, [](QPainter& p, double s) { grains(p, s, QColor(170, 90, 60), QColor(140, 70, 45), 60, 9.0, 4); }},
      {"salt.png", 96, false, [](QPainter& p, double s) { p.setPen(Qt::NoPen); p.setBrush(QColor(235, 235, 245));
         for (int i = 0; i < 9; ++i) p.drawRect(QRectF(s * (0.2 + 0.2 * (i % 3)), s * (0.2 + 0.2 * (i / 3)), s * 0.14, s * 0.14)); }},
      {"soilchalk.png", 96, false, [](QPainter& p, double s) { p.setPen(Qt::NoPen); p.setBrush(QColor(245, 240, 220));
         p.drawRoundedRect(QRectF(s * 0.15, s * 0.35, s * 0.7, s * 0.3), 8, 8); }},
      {"soilStone.png", 96, false, [](QPainter& p, double s) { p.setPen(Qt::NoPen); p.setBrush(QColor(140, 140, 140));
         p.drawEllipse(QPointF(s * 0.35, s * 0.6), s * 0.22, s * 0.16); p.setBrush(QColor(110, 110, 110)); p.drawEllipse(QPointF(s * 0.65, s * 0.45), s * 0.18, s * 0.13); }},
      {"pollution.png", 96, false, [](QPainter& p, double s) { p.setPen(Qt::NoPen); p.setBrush(QColor(90, 80, 60));
         p.drawEllipse(QPointF(s * 0.5, s * 0.55), s * 0.3, s * 0.2); p.setBrush(QColor(200, 180, 0)); triangle(p, s * 0.5, s * 0.45, s * 0.3, s * 0.3, QColor(230, 190, 0)); }},
      {"water.png", 96, false, [](QPainter& p, double s) { p.setPen(Qt::NoPen); QPainterPath drop; drop.moveTo(s * 0.5, s * 0.12);
         drop.cubicTo(s * 0.85, s * 0.55, s * 0.75, s * 0.88, s * 0.5, s * 0.88); drop.cubicTo(s * 0.25, s * 0.88, s * 0.15, s * 0.55, s * 0.5, s * 0.12);
         p.setBrush(QColor(33, 150, 243)); p.drawPath(drop); }},
      {"pollinatorWind.png", 96, false, [](QPainter& p, double s) { p.setPen(QPen(QColor(200, 140, 40), s * 0.06, Qt::SolidLine, Qt::RoundCap));
         for (int i = 0; i < 3; ++i) p.drawArc(QRectF(s * 0.1, s * (0.2 + 0.2 * i), s * 0.8, s * 0.3), 0, 180 * 16); }},
  };
  int written = 0;
  bool ok = true;
  for (const Item& item : items) {
    const bool saved = savePicture(folder + "/" + item.file, item.side, item.opaque, item.draw);
    if (!saved) std::fprintf(stderr, "cannot write %s\n", item.file);
    ok = ok && saved;
    written += saved ? 1 : 0;
  }
  for (int level = 1; level <= 6; ++level) {
    const bool saved = savePicture(folder + QString("/soilpoints%1.png").arg(level), 64, false, [level](QPainter& p, double s) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(120, 85, 50));
      p.drawEllipse(QPointF(s / 2, s * 0.8), s * 0.45, s * 0.18);
      p.setPen(QPen(QColor(60, 160, 60), 3, Qt::SolidLine, Qt::RoundCap));
      for (int i = 0; i < level; ++i) {
        const double x = s * (0.5 + (i - (level - 1) / 2.0) * 0.13);
        p.drawLine(QPointF(x, s * 0.72), QPointF(x, s * 0.4));
        p.drawLine(QPointF(x, s * 0.5), QPointF(x + s * 0.06, s * 0.42));
      }
    });
    ok = ok && saved;
    written += saved ? 1 : 0;
  }
  if (!QDir().mkpath(folder + "/gardenprivacy")) return 1;
  const char* const opennessFiles[] = {"0private.png", "1public_view.png", "2public_vision.png", "3public_events.png",
                                       "4public_geodata.png"};
  const double opennessGaps[] = {0, 70, 150, 230, 310};
  for (int level = 0; level < 5; ++level) {
    const double gap = opennessGaps[level];
    const bool saved = savePicture(folder + "/gardenprivacy/" + opennessFiles[level], 320, false,
                                   [gap](QPainter& p, double s) { opennessGarden(p, s, gap); });
    if (!saved) std::fprintf(stderr, "cannot write gardenprivacy/%s\n", opennessFiles[level]);
    ok = ok && saved;
    written += saved ? 1 : 0;
  }
  std::printf("%d pictures written into %s\n", written, argv[1]);
  return ok ? 0 : 1;
}
