// Draws the app's logo, its small mark and the sign-in backdrop with Qt's painter and writes
// them to assets/logos/. Run through tools/make-logos; the pictures are committed, so the build
// never runs this.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

const QColor kDeep(0x1E, 0x4D, 0x27);
const QColor kLeaf(0x4C, 0x9A, 0x4F);
const QColor kFresh(0x8C, 0xC6, 0x6A);
const QColor kCream(0xFB, 0xF6, 0xE6);
const QColor kGold(0xE3, 0xC7, 0x6E);

// A leaf from `base` pointing at angle `deg` (0 = up), `len` long and `width` wide.
QPainterPath leaf(QPointF base, double deg, double len, double width) {
  QPainterPath p;
  p.moveTo(0, 0);
  p.cubicTo(width, -len * 0.25, width * 0.8, -len * 0.8, 0, -len);
  p.cubicTo(-width * 0.8, -len * 0.8, -width, -len * 0.25, 0, 0);
  QTransform t;
  t.translate(base.x(), base.y());
  t.rotate(deg);
  return t.map(p);
}

void drawSprout(QPainter& g, QPointF soil, double scale, QColor stem, QColor left, QColor right, QColor top) {
  QPen pen(stem, 10 * scale, Qt::SolidLine, Qt::RoundCap);
  g.setPen(pen);
  QPainterPath s;
  s.moveTo(soil);
  s.cubicTo(soil + QPointF(0, -60 * scale), soil + QPointF(8 * scale, -120 * scale), soil + QPointF(0, -170 * scale));
  g.drawPath(s);
  g.setPen(Qt::NoPen);
  g.setBrush(left);
  g.drawPath(leaf(soil + QPointF(0, -70 * scale), -58, 120 * scale, 44 * scale));
  g.setBrush(right);
  g.drawPath(leaf(soil + QPointF(2 * scale, -105 * scale), 52, 110 * scale, 40 * scale));
  g.setBrush(top);
  g.drawPath(leaf(soil + QPointF(0, -165 * scale), 4, 90 * scale, 32 * scale));
}

QImage appLogo() {
  QImage img(512, 512, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  // The disc: a soft green gradient with a cream rim.
  QRadialGradient disc(QPointF(220, 190), 300);
  disc.setColorAt(0, QColor(0x3F, 0x8A, 0x4A));
  disc.setColorAt(1, kDeep);
  g.setPen(QPen(kCream, 14));
  g.setBrush(disc);
  g.drawEllipse(QRectF(22, 22, 468, 468));
  // A low sun behind the sprout.
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(kGold.red(), kGold.green(), kGold.blue(), 235));
  g.drawEllipse(QRectF(300, 120, 110, 110));
  // Two gentle hills of soil and grass inside the disc.
  g.save();
  QPainterPath clip;
  clip.addEllipse(QRectF(29, 29, 454, 454));
  g.setClipPath(clip);
  QPainterPath hill;
  hill.moveTo(0, 380);
  hill.cubicTo(140, 330, 330, 330, 512, 392);
  hill.lineTo(512, 512);
  hill.lineTo(0, 512);
  hill.closeSubpath();
  g.setBrush(kFresh);
  g.drawPath(hill);
  QPainterPath soil;
  soil.moveTo(0, 420);
  soil.cubicTo(170, 380, 350, 392, 512, 440);
  soil.lineTo(512, 512);
  soil.lineTo(0, 512);
  soil.closeSubpath();
  g.setBrush(QColor(0x6B, 0x4F, 0x33));
  g.drawPath(soil);
  g.restore();
  drawSprout(g, QPointF(248, 392), 1.35, kCream, kCream, QColor(0xE9, 0xF3, 0xD9), kFresh);
  return img;
}

QImage soloMark() {
  QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(kCream);
  g.drawEllipse(QRectF(8, 8, 240, 240));
  drawSprout(g, QPointF(128, 212), 0.72, kDeep, kLeaf, kFresh, kLeaf);
  return img;
}

QImage backdrop() {
  const int w = 1920, h = 1080;
  QImage img(w, h, QImage::Format_RGB32);
  QPainter g(&img);
  g.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, h * 0.6);
  sky.setColorAt(0, QColor(0xE8, 0xF1, 0xE0));
  sky.setColorAt(1, QColor(0xF7, 0xF1, 0xDC));
  g.fillRect(img.rect(), sky);
  g.setPen(Qt::NoPen);
  QRadialGradient sun(QPointF(w * 0.78, h * 0.26), 260);
  sun.setColorAt(0, QColor(0xF6, 0xE3, 0xA6, 220));
  sun.setColorAt(1, QColor(0xF6, 0xE3, 0xA6, 0));
  g.setBrush(sun);
  g.drawEllipse(QPointF(w * 0.78, h * 0.26), 260, 260);
  // Rolling hills, far to near.
  struct Hill {
    double y, amp, phase, freq;
    QColor color;
  };
  const Hill hills[] = {
      {0.52, 40, 0.3, 1.3, QColor(0xB9, 0xD3, 0xA0)},
      {0.60, 55, 1.7, 1.1, QColor(0x8F, 0xBC, 0x78)},
      {0.70, 50, 2.9, 0.9, QColor(0x5F, 0x9A, 0x58)},
      {0.82, 45, 0.9, 1.2, QColor(0x3A, 0x72, 0x3F)},
  };
  for (const Hill& hill : hills) {
    QPainterPath p;
    p.moveTo(0, h);
    for (int x = 0; x <= w; x += 8) {
      const double t = static_cast<double>(x) / w;
      p.lineTo(x, h * hill.y - hill.amp * std::sin(t * 3.14159 * 2 * hill.freq + hill.phase));
    }
    p.lineTo(w, h);
    p.closeSubpath();
    g.setBrush(hill.color);
    g.drawPath(p);
  }
  // Round trees on the middle hills.
  auto tree = [&](double x, double y, double r, QColor crown) {
    g.setBrush(QColor(0x5A, 0x43, 0x2C));
    g.drawRect(QRectF(x - r * 0.12, y - r * 0.2, r * 0.24, r * 0.9));
    g.setBrush(crown);
    g.drawEllipse(QPointF(x, y - r * 0.5), r, r * 0.9);
  };
  const double treeSpots[][3] = {{210, 590, 38}, {300, 600, 28}, {1180, 640, 44}, {1290, 650, 32}, {1560, 610, 36},
                                 {640, 700, 30}, {720, 712, 24}};
  for (const auto& t : treeSpots) tree(t[0], t[1], t[2], QColor(0x2F, 0x66, 0x36));
  // Rows of beds in the foreground.
  g.setBrush(QColor(0x2C, 0x5A, 0x31, 150));
  for (int i = 0; i < 7; ++i) {
    const double y = h * 0.9 + i * 22;
    QPainterPath row;
    row.moveTo(0, y);
    row.cubicTo(w * 0.3, y - 30, w * 0.7, y - 10, w, y - 36);
    row.lineTo(w, y - 28);
    row.cubicTo(w * 0.7, y - 2, w * 0.3, y - 22, 0, y + 8);
    row.closeSubpath();
    g.drawPath(row);
  }
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/logos");
  bool ok = appLogo().save(folder + "/App_logo2.png", "PNG");
  ok = soloMark().save(folder + "/Grovanthel_logo-solo2.png", "PNG") && ok;
  ok = backdrop().save(folder + "/background2.jpg", "JPG", 86) && ok;
  std::fprintf(stderr, ok ? "logos written to %s\n" : "could not write to %s\n", folder.toLocal8Bit().constData());
  return ok ? 0 : 1;
}
