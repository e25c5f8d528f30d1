// Draws the plant pictures that the catalogue shows where no photo or artwork is shipped:
//   mandala_bg_<B|S|K|W|P>.png  white line mandalas of the five growth forms (tree, shrub,
//                               climber, water plant, perennial), laid over a colour gradient;
//   pollination<code><colour>.png  the pollination icons: one drawing per fertilisation code
//                               (self-fertile, partly self-fertile, self-sterile, male and female
//                               plants), tinted in each blossom colour; grey ones for the codes
//                               without colour ("5S", "5U", "7U").
// Usage: draw_plant_pictures <output folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// ---- mandalas ----

constexpr int kMandalaSize = 512;

QPen mandalaPen(double width, int alpha = 235) {
  QPen pen(QColor(255, 255, 255, alpha), width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

const QBrush kVeil(QColor(255, 255, 255, 38));

// Repeats `draw` (which draws one sector pointing up from the centre) n times around the centre.
template <class Draw>
void around(QPainter& p, int n, Draw draw, double offsetDegrees = 0) {
  for (int i = 0; i < n; ++i) {
    p.save();
    p.rotate(offsetDegrees + 360.0 * i / n);
    draw(p);
    p.restore();
  }
}

QPainterPath leaf(double from, double to, double width) {
  QPainterPath path(QPointF(0, -from));
  path.quadTo(QPointF(width, -(from + to) / 2), QPointF(0, -to));
  path.quadTo(QPointF(-width, -(from + to) / 2), QPointF(0, -from));
  return path;
}

void drawTree(QPainter& p) {
  p.setPen(mandalaPen(5));
  p.setBrush(kVeil);
  p.drawEllipse(QPointF(0, 0), 34, 34);  // the trunk seen from above
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), 20, 20);
  around(p, 8, [](QPainter& q) {  // branches that fork twice, ending in leaves
    q.setPen(mandalaPen(4));
    q.drawLine(QPointF(0, -34), QPointF(0, -120));
    for (int side : {-1, 1}) {
      q.drawLine(QPointF(0, -120), QPointF(side * 38, -178));
      q.setBrush(kVeil);
      q.save();
      q.translate(side * 38, -178);
      q.rotate(side * 33);
      q.drawPath(leaf(0, 52, 17));
      q.restore();
      q.setBrush(Qt::NoBrush);
    }
    q.setBrush(kVeil);
    q.drawPath(leaf(120, 200, 20));
    q.setBrush(Qt::NoBrush);
  });
  p.setPen(mandalaPen(3, 200));
  around(p, 32, [](QPainter& q) { q.drawEllipse(QPointF(0, -228), 6, 6); }, 5.625);  // fruit ring
  p.drawEllipse(QPointF(0, 0), 245, 245);
}

void drawShrub(QPainter& p) {
  p.setPen(mandalaPen(4));
  p.setBrush(kVeil);
  for (int ring = 0; ring < 3; ++ring) {  // three rings of overlapping rounded leaves
    const int n = 6 + ring * 6;
    const double r = 55.0 + ring * 62;
    around(p, n, [&](QPainter& q) { q.drawPath(leaf(r - 52, r + 40, 24.0 - ring * 2)); }, ring % 2 ? 180.0 / n : 0);
  }
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), 16, 16);
  p.setPen(mandalaPen(3, 200));
  around(p, 36, [](QPainter& q) { q.drawEllipse(QPointF(0, -236), 5, 5); });
}

void drawClimber(QPainter& p) {
  p.setPen(mandalaPen(4));
  around(p, 6, [](QPainter& q) {  // a stem curling out into a tendril, with two leaves
    QPainterPath stem(QPointF(0, -24));
    stem.cubicTo(QPointF(40, -70), QPointF(-30, -130), QPointF(20, -180));
    const QPointF centre(48, -180);
    for (int i = 1; i <= 48; ++i) {  // the tendril: a spiral closing in on its centre
      const double t = i / 48.0;
      const double a = kPi + t * 3.5 * kPi;
      const double r = 28 * (1 - t) + 4 * t;
      stem.lineTo(centre + QPointF(r * std::cos(a), -r * std::sin(a)));
    }
    q.setBrush(Qt::NoBrush);
    q.drawPath(stem);
    q.setBrush(kVeil);
    for (const auto& [x, y, angle] : {std::tuple{8.0, -70.0, 60.0}, std::tuple{-6.0, -122.0, -55.0}}) {
      q.save();
      q.translate(x, y);
      q.rotate(angle);
      QPainterPath heart(QPointF(0, 0));  // a heart-shaped vine leaf
      heart.cubicTo(QPointF(-30, -8), QPointF(-26, -46), QPointF(0, -34));
      heart.cubicTo(QPointF(26, -46), QPointF(30, -8), QPointF(0, 0));
      q.drawPath(heart);
      q.restore();
    }
  });
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), 24, 24);
  p.setPen(mandalaPen(3, 190));
  p.drawEllipse(QPointF(0, 0), 245, 245);
  around(p, 12, [](QPainter& q) { q.drawEllipse(QPointF(0, -245), 7, 7); });
}

void drawWater(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 4; ++i) {  // ripples
    p.setPen(mandalaPen(3, 230 - i * 40));
    p.drawEllipse(QPointF(0, 0), 178 + i * 22, 178 + i * 22);
  }
  p.setPen(mandalaPen(4));
  p.setBrush(kVeil);
  around(p, 8, [](QPainter& q) { q.drawPath(leaf(30, 150, 34)); });             // outer petals
  around(p, 8, [](QPainter& q) { q.drawPath(leaf(20, 100, 22)); }, 22.5);       // inner petals
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), 22, 22);
  around(p, 3, [](QPainter& q) {  // floating pads with their notch
    q.save();
    q.translate(0, -212);
    QPainterPath pad;
    pad.moveTo(0, 0);
    pad.arcTo(QRectF(-20, -20, 40, 40), 100, 340);
    pad.closeSubpath();
    q.setBrush(kVeil);
    q.drawPath(pad);
    q.restore();
  }, 60);
}

void drawPerennial(QPainter& p) {
  p.setPen(mandalaPen(4));
  p.setBrush(kVeil);
  around(p, 12, [](QPainter& q) { q.drawPath(leaf(40, 190, 26)); });
  around(p, 12, [](QPainter& q) { q.drawPath(leaf(30, 110, 16)); }, 15);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), 30, 30);
  p.setPen(mandalaPen(3, 210));
  around(p, 24, [](QPainter& q) { q.drawEllipse(QPointF(0, -14), 3, 3); });  // the seed head
  around(p, 24, [](QPainter& q) {
    q.drawLine(QPointF(0, -200), QPointF(0, -228));
    q.drawEllipse(QPointF(0, -236), 6, 6);
  }, 7.5);
}

bool saveMandala(const QString& folder, const char* code, void (*draw)(QPainter&)) {
  QImage image(kMandalaSize, kMandalaSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(kMandalaSize / 2.0, kMandalaSize / 2.0);
  draw(p);
  p.end();
  return image.save(folder + "/mandala_bg_" + code + ".png");
}

// ---- pollination icons ----

constexpr int kIconSize = 128;

struct Tint {
  const char* name;
  QColor petals;
  QColor second;  // a second petal colour for two-coloured blossoms (invalid: none)
};

const std::vector<Tint>& tints() {
  static const std::vector<Tint> all = {
      {"blau", QColor("#4A74D9"), QColor()},     {"braun", QColor("#8B5A34"), QColor()},
      {"braungelb", QColor("#B8892E"), QColor()}, {"gelb", QColor("#F4CB2A"), QColor()},
      {"gruen", QColor("#67AD45"), QColor()},    {"hellgelb", QColor("#F8E88A"), QColor()},
      {"hellgruen", QColor("#B2DD7C"), QColor()}, {"lila", QColor("#9A5CC0"), QColor()},
      {"orange", QColor("#F28C28"), QColor()},   {"pink", QColor("#E5489A"), QColor()},
      {"rosa", QColor("#F5A9C3"), QColor()},     {"rot", QColor("#D63B30"), QColor()},
      {"rotweiss", QColor("#D63B30"), QColor("#FFFFFF")}, {"weiss", QColor("#FFFFFF"), QColor()},
  };
  return all;
}

// The colours that have an icon, per fertilisation code.
struct CodeColours {
  const char* code;
  std::vector<const char*> colours;
};

const std::vector<CodeColours>& codeColours() {
  static const std::vector<CodeColours> all = {
      {"1SF", {"blau", "braun", "gelb", "gruen", "hellgelb", "lila", "orange", "pink", "rosa", "rot", "weiss"}},
      {"2PSF", {"blau", "braun", "gelb", "gruen", "hellgelb", "hellgruen", "lila", "orange", "pink", "rosa", "rot", "weiss"}},
      {"3SS", {"blau", "braun", "gelb", "gruen", "hellgelb", "hellgruen", "lila", "orange", "pink", "rosa", "rot", "weiss"}},
      {"4MF", {"blau", "braun", "braungelb", "gelb", "gruen", "hellgelb", "lila", "orange", "pink", "rosa", "rot",
               "rotweiss", "weiss"}},
  };
  return all;
}

const Tint& tintNamed(const std::string& name) {
  for (const auto& t : tints())
    if (name == t.name) return t;
  std::fprintf(stderr, "no tint %s\n", name.c_str());
  std::exit(2);
}

QColor outlineOf(const QColor& c) {
  // light petals need a visible rim on light backgrounds
  return c.lightness() > 200 ? QColor("#8A8A8A") : c.darker(150);
}

// A five-petal blossom at `centre` with radius r; kind: 'f' female (a pistil), 'm' male
// (stamens), anything else both.
void blossom(QPainter& p, QPointF centre, double r, const Tint& tint, char kind = 'b') {
  p.save();
  p.translate(centre);
  for (int i = 0; i < 5; ++i) {
    p.save();
    p.rotate(-90 + 72.0 * i);
    const QColor fill = tint.second.isValid() && i % 2 ? tint.second : tint.petals;
    p.setPen(QPen(outlineOf(fill), std::max(1.5, r * 0.07)));
    p.setBrush(fill);
    p.drawEllipse(QRectF(r * 0.18, -r * 0.34, r * 0.86, r * 0.68));
    p.restore();
  }
  const QColor heart = tint.petals.hue() >= 35 && tint.petals.hue() <= 65 && tint.petals.saturation() > 80
                           ? QColor("#C0651D")
                           : QColor("#F3C33C");
  p.setPen(QPen(heart.darker(140), std::max(1.2, r * 0.05)));
  p.setBrush(heart);
  p.drawEllipse(QPointF(0, 0), r * 0.28, r * 0.28);
  p.setPen(QPen(QColor("#5B3A1E"), std::max(1.5, r * 0.07), Qt::SolidLine, Qt::RoundCap));
  if (kind == 'f') {  // one pistil
    p.setBrush(QColor("#6E9E3A"));
    p.drawEllipse(QPointF(0, 0), r * 0.11, r * 0.11);
  } else if (kind == 'm') {  // a ring of stamens
    p.setBrush(QColor("#5B3A1E"));
    for (int i = 0; i < 6; ++i) {
      const double a = 2 * kPi * i / 6;
      p.drawEllipse(QPointF(std::cos(a) * r * 0.15, std::sin(a) * r * 0.15), r * 0.035, r * 0.035);
    }
  }
  p.restore();
}

void arrow(QPainter& p, const QPainterPath& path, const QColor& colour, double width) {
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  const QPointF tip = path.pointAtPercent(1.0);
  const double angle = path.angleAtPercent(1.0) * kPi / 180.0;  // counter-clockwise degrees
  const QPointF dir(std::cos(angle), -std::sin(angle));
  const QPointF side(-dir.y(), dir.x());
  QPainterPath head;
  head.moveTo(tip + dir * (width * 1.2));
  head.lineTo(tip - dir * (width * 2.2) + side * (width * 1.9));
  head.lineTo(tip - dir * (width * 2.2) - side * (width * 1.9));
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(head);
}

const QColor kArrow("#4E5B47");

void drawIcon(QPainter& p, const std::string& code, const Tint& tint) {
  if (code == "1SF") {  // self-fertile: one blossom pollinates itself
    blossom(p, QPointF(64, 70), 42, tint);
    QPainterPath loop(QPointF(36, 28));
    loop.cubicTo(QPointF(48, 4), QPointF(92, 4), QPointF(98, 30));
    arrow(p, loop, kArrow, 5);
  } else if (code == "2PSF") {  // partly self-fertile: itself, better with a partner
    blossom(p, QPointF(48, 74), 36, tint);
    blossom(p, QPointF(102, 40), 22, tint);
    QPainterPath loop(QPointF(22, 36));
    loop.cubicTo(QPointF(30, 14), QPointF(60, 12), QPointF(70, 30));
    arrow(p, loop, kArrow, 4.5);
    QPainterPath pen;
    pen.moveTo(84, 56);
    pen.lineTo(74, 62);
    p.setPen(QPen(kArrow, 4, Qt::DashLine, Qt::RoundCap));
    p.drawPath(pen);
  } else if (code == "3SS") {  // self-sterile: two plants pollinate each other
    blossom(p, QPointF(34, 80), 30, tint);
    blossom(p, QPointF(94, 80), 30, tint);
    QPainterPath over(QPointF(40, 36));
    over.cubicTo(QPointF(52, 12), QPointF(76, 12), QPointF(88, 36));
    arrow(p, over, kArrow, 4.5);
    QPainterPath back(QPointF(86, 118));
    back.cubicTo(QPointF(76, 126), QPointF(52, 126), QPointF(42, 118));
    arrow(p, back, kArrow, 4.5);
  } else if (code == "4MF") {  // male and female blossoms on separate plants
    blossom(p, QPointF(36, 62), 30, tint, 'm');
    blossom(p, QPointF(92, 62), 30, tint, 'f');
    p.setPen(QPen(kArrow, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(30, 110), 8, 8);  // the male sign
    p.drawLine(QPointF(36, 104), QPointF(44, 96));
    p.drawLine(QPointF(44, 96), QPointF(37, 96));
    p.drawLine(QPointF(44, 96), QPointF(44, 103));
    p.drawEllipse(QPointF(92, 104), 8, 8);  // the female sign
    p.drawLine(QPointF(92, 112), QPointF(92, 124));
    p.drawLine(QPointF(86, 119), QPointF(98, 119));
  }
}

void drawGreyIcon(QPainter& p, const std::string& code) {
  const Tint grey{"grau", QColor("#C9CCC6"), QColor()};
  const QColor ink("#7D8279");
  if (code == "7U") {
    blossom(p, QPointF(38, 76), 30, grey);
    blossom(p, QPointF(92, 76), 30, grey);
  } else {
    blossom(p, QPointF(64, 70), 42, grey);
  }
  if (code == "5S") {  // sterile: no fruit from its blossoms
    p.setPen(QPen(ink, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(28, 112), QPointF(100, 28));
    return;
  }
  QFont font("Lato");  // unknown: a question mark
  font.setBold(true);
  font.setPixelSize(44);
  p.setFont(font);
  p.setPen(QPen(QColor("#FFFFFF"), 1));
  p.setBrush(ink);
  QPainterPath mark;
  mark.addText(0, 0, font, "?");
  const QRectF box = mark.boundingRect();
  p.translate(code == "7U" ? 64 - box.center().x() : 100 - box.center().x(), 30 - box.center().y());
  p.setPen(QPen(QColor("#FFFFFF"), 5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(mark);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(mark);
}

template <class Draw>
bool saveIcon(const QString& file, Draw draw) {
  QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  p.end();
  return image.save(file);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_plant_pictures <output folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "cannot make %s\n", argv[1]);
    return 1;
  }
  int written = 0;
  bool ok = true;
  auto count = [&](bool saved, const QString& what) {
    if (!saved) std::fprintf(stderr, "cannot write %s\n", qPrintable(what));
    ok = ok && saved;
    written += saved ? 1 : 0;
  };
  for (const auto& [code, draw] : std::vector<std::pair<const char*, void (*)(QPainter&)>>{
           {"B", drawTree}, {"S", drawShrub}, {"K", drawClimber}, {"W", drawWater}, {"P", drawPerennial}})
    count(saveMandala(folder, code, draw), QString("mandala ") + code);
  for (const auto& entry : codeColours())
    for (const char* colour : entry.colours) {
      const QString file = folder + "/pollination" + entry.code + colour + ".png";
      count(saveIcon(file, [&](QPainter& p) { drawIcon(p, entry.code, tintNamed(colour)); }), file);
    }
  for (const char* code : {"5S", "5U", "7U"}) {
    const QString file = folder + "/pollination" + code + "grau.png";
    count(saveIcon(file, [&](QPainter& p) { drawGreyIcon(p, code); }), file);
  }
  std::printf("%d pictures written to %s\n", written, argv[1]);
  return ok ? 0 : 1;
}
