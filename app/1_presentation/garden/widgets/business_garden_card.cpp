#include "app/1_presentation/garden/widgets/business_garden_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <set>

#include "app/1_presentation/core/images/safe_image.h"
#include "app/1_presentation/core/navigation/router_of.h"
#include "app/1_presentation/garden/utils/garden_type_vocabulary.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/core/user_preferences.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr int kCardBorder = 5;
constexpr double kCardRadius = 18;

bool isActiveContestGardenOnCard(const Garden& g) { return g.contestId && !g.contestKept && !g.isContestTemplate; }

// A white icon with its number, or nothing when the number is below 1.
QWidget* gardenCoverCardFigure(const QString& icon, std::int64_t count, const QString& id, QWidget* parent) {
  if (count < 1) return nullptr;
  auto* label = new QLabel(icon + QStringLiteral(" ") + QString::number(count), parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  ui::setSemanticsLabel(label, id, label->text(), false);
  return label;
}

// The shade over the picture: black 35 % at the top, clear in the middle, black 75 % at the bottom.
class GardenCoverCardShade : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0, 0, 0, 89));
    shade.setColorAt(0.5, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 191));
    p.fillRect(rect(), shade);
  }
};

}  // namespace

QColor hardinessZoneColor(std::optional<std::int64_t> zone) {
  static constexpr QRgb kZoneColors[] = {0xFFECEAFF, 0xFF9DA8FF, 0xFF00585B, 0xFF008C91, 0xFF2DAAC6,
                                         0xFF95E9F4, 0xFFFCFF7C, 0xFFFFCA00, 0xFFFF8B1E, 0xFFFE531B,
                                         0xFFFF2C21, 0xFFBEDC00, 0xFF009E23};
  if (zone && *zone >= 1 && *zone <= 13) return QColor::fromRgba(kZoneColors[*zone - 1]);
  return QColor(0, 0, 0, 77);
}

QString countryFlagText(const std::string& countryCode) {
  if (countryCode.size() != 2) return {};
  QString flag;
  for (char c : countryCode) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper < 'A' || upper > 'Z') return {};
    flag += QString::fromUcs4(std::u32string(1, static_cast<char32_t>(0x1F1E6 + (upper - 'A'))).data(), 1);
  }
  return flag;
}

std::optional<std::string> gardenCoverReference(const Garden& garden) {
  if (garden.id && UserPreferences::instance().isInitialized()) {
    auto stored = UserPreferences::instance().getString("garden_cover_" + std::to_string(*garden.id));
    if (stored && !stored->empty()) return stored;
  }
  return garden.coverImageUrl;
}

BusinessGardenCard::BusinessGardenCard(Garden garden, QWidget* parent)
    : QAbstractButton(parent), garden_(std::move(garden)), cover_(gardenCoverReference(garden_)) {
  const QString id = QStringLiteral("gardens.card.%1").arg(garden_.id.value_or(0));
  ui::setSemanticsLabel(this, id, QString::fromStdString(garden_.name));
  setFixedSize(kWidth, kHeight);
  setCursor(Qt::PointingHandCursor);
  const QRect inner(kCardBorder, kCardBorder, kWidth - 2 * kCardBorder, kHeight - 2 * kCardBorder);

  // The picture, cover-fitted, with the type's thumbnail as its fall-back.
  SafeImageOptions picture;
  picture.fit = BoxFit::cover;
  picture.width = inner.width();
  picture.height = inner.height();
  if (auto thumb = gardenTypeThumbPath(garden_.gardenType)) picture.fallbackPath = thumb->toStdString();
  QWidget* image = safeAssetImage(cover_, picture, this);
  image->setGeometry(inner);
  image->setAttribute(Qt::WA_TransparentForMouseEvents);

  // The gradient and the texts lie over the picture.
  auto* overlay = new GardenCoverCardShade(this);
  overlay->setGeometry(inner);
  overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
  overlay->setObjectName(QStringLiteral("gardens.card.overlay"));
  // White texts over the picture: one rule for the card (the app's rules colour labels otherwise).
  overlay->setStyleSheet(QStringLiteral("QLabel { color: white; } QLabel[heart=\"true\"] { color: #e53935; }"));

  auto* top = new QHBoxLayout();
  const QString flag = countryFlagText(garden_.countryCode);
  if (!flag.isEmpty()) {
    auto* flagLabel = new QLabel(flag, overlay);
    flagLabel->setFixedSize(24, 16);
    ui::setSemanticsLabel(flagLabel, id + QStringLiteral(".flag"), QString::fromStdString(garden_.countryCode), false);
    top->addWidget(flagLabel);
  }
  if (garden_.postalCode && !garden_.postalCode->empty()) {
    auto* postal = new QLabel(QString::fromStdString(*garden_.postalCode), overlay);
    ui::setSemanticsLabel(postal, id + QStringLiteral(".postalCode"), postal->text(), false);
    top->addWidget(postal);
  }
  top->addStretch(1);

  std::set<std::int64_t> species;
  std::set<PlantLayer> layers;
  for (const auto& gp : garden_.gardenPlants) {
    species.insert(gp.plant->id);
    if (gp.layer) layers.insert(*gp.layer);
  }
  auto* figures = new QVBoxLayout();
  figures->setSpacing(2);
  for (QWidget* w : {gardenCoverCardFigure(QStringLiteral("🌸"), static_cast<std::int64_t>(garden_.gardenPlants.size()), id + ".entries", overlay),
                     gardenCoverCardFigure(QStringLiteral("🍃"), static_cast<std::int64_t>(species.size()), id + ".species", overlay),
                     gardenCoverCardFigure(QStringLiteral("🗂"), static_cast<std::int64_t>(layers.size()), id + ".layers", overlay)}) {
    if (w) figures->addWidget(w);
  }
  figures->addStretch(1);

  auto* nameRow = new QHBoxLayout();
  if (isActiveContestGardenOnCard(garden_)) nameRow->addWidget(new QLabel(QStringLiteral("🏆"), overlay));
  auto* typeIcon = new QLabel(gardenTypeIcon(garden_.gardenType), overlay);
  nameRow->addWidget(typeIcon);
  auto* name = new QLabel(QString::fromStdString(garden_.name), overlay);
  name->setWordWrap(true);
  QFont nameFont = name->font();
  nameFont.setBold(true);
  nameFont.setPointSize(16);
  name->setFont(nameFont);
  name->setMaximumHeight(2 * QFontMetrics(nameFont).lineSpacing() + 4);
  name->setObjectName(id + QStringLiteral(".name"));
  nameRow->addWidget(name, 1);

  auto* right = new QVBoxLayout();
  right->addStretch(1);
  if (!garden_.unlockedAwards.empty()) {
    auto* awards = new QLabel(QString::number(garden_.unlockedAwards.size()) + QStringLiteral(" 🏆"), overlay);
    QFont large = awards->font();
    large.setPointSize(14);
    awards->setFont(large);
    ui::setSemanticsLabel(awards, id + QStringLiteral(".awards"), awards->text(), false);
    right->addWidget(awards, 0, Qt::AlignRight);
  }
  auto* views = new QLabel(QString::number(garden_.viewsCount) + QStringLiteral(" 👁"), overlay);
  ui::setSemanticsLabel(views, id + QStringLiteral(".views"), views->text(), false);
  right->addWidget(views, 0, Qt::AlignRight);
  auto* likesRow = new QHBoxLayout();
  likesRow->setSpacing(4);
  auto* likes = new QLabel(QString::number(garden_.likesCount), overlay);
  ui::setSemanticsLabel(likes, id + QStringLiteral(".likes"), likes->text(), false);
  auto* heart = new QLabel(QStringLiteral("❤"), overlay);
  heart->setProperty("heart", true);
  likesRow->addStretch(1);
  likesRow->addWidget(likes);
  likesRow->addWidget(heart);
  right->addLayout(likesRow);

  auto* bottom = new QHBoxLayout();
  bottom->addLayout(nameRow, 1);
  bottom->addLayout(right);

  auto* column = new QVBoxLayout(overlay);
  column->setContentsMargins(10, 8, 10, 8);
  column->addLayout(top);
  column->addSpacing(60 - 8 - 16 - column->spacing());
  column->addLayout(figures, 1);
  column->addLayout(bottom);

  const std::int64_t gardenId = garden_.id.value_or(0);
  const bool hasId = garden_.id.has_value();
  connect(this, &QAbstractButton::clicked, this, [this, gardenId, hasId] {
    if (hasId) static_cast<void>(routerOf(this).push(GardenDetailRoute(gardenId)));
  });
}

void BusinessGardenCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF outer = QRectF(rect()).adjusted(kCardBorder / 2.0, kCardBorder / 2.0, -kCardBorder / 2.0, -kCardBorder / 2.0);
  p.setPen(QPen(hardinessZoneColor(garden_.hardinessZone), kCardBorder));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(outer, kCardRadius, kCardRadius);
}

}  // namespace grv
