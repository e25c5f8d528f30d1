#include "app/1_presentation/garden/garden_creation_v2/wizard_tiles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/1_presentation/core/app_theme.h"
#include "app/1_presentation/core/images/decode_hints.h"
#include "app/1_presentation/core/images/safe_image.h"
#include "app/3_domain/core/text_util.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr int kVisibilityTileGap = 8;
constexpr double kVisibilityTileMaxWidth = 240;
constexpr int kVisibilityTileTextBox = 70;

QString visibilityColorCss(const QColor& color) { return color.name(QColor::HexArgb); }

struct VisibilityTileGeometry {
  int columns;
  int tileWidth;
  int tileHeight;
  int rows;
  double gridWidth;
  int gridHeight;
};

VisibilityTileGeometry visibilityTileGeometry(double width, std::size_t tiles) {
  VisibilityTileGeometry g{};
  g.columns = GardenVisibilityTiles::columnsFor(width);
  g.gridWidth = GardenVisibilityTiles::gridWidthFor(width);
  g.tileWidth = std::max(0, static_cast<int>((g.gridWidth - kVisibilityTileGap * (g.columns - 1)) / g.columns));
  g.tileHeight = g.tileWidth + kVisibilityTileTextBox;
  g.rows = (static_cast<int>(tiles) + g.columns - 1) / g.columns;
  g.gridHeight = g.rows * g.tileHeight + std::max(0, g.rows - 1) * kVisibilityTileGap;
  return g;
}

}  // namespace

// ---- WizardFaqTile ----

WizardFaqTile::WizardFaqTile(const QString& question, const QString& help, const QString& id, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(10);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  auto* icon = new QLabel(QStringLiteral("?"), this);
  icon->setFixedSize(18, 18);
  icon->setAlignment(Qt::AlignCenter);
  const ui::Theme& theme = ui::currentTheme();
  const QColor muted = theme.colors.onSurfaceVariant;
  icon->setStyleSheet(QString("border: 1px solid %1; border-radius: 9px; color: %1; font-size: 11px;")
                          .arg(visibilityColorCss(muted)));
  toggle_ = new QPushButton(question, this);
  toggle_->setFlat(true);
  toggle_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  QFont questionFont = theme.text[ui::TextRole::bodyMedium].font();
  questionFont.setWeight(QFont::DemiBold);
  toggle_->setFont(questionFont);
  toggle_->setStyleSheet(QString("QPushButton { color: %1; text-align: left; border: none; background: transparent; }").arg(visibilityColorCss(muted)));
  ui::setSemanticsLabel(toggle_, id, question);
  arrow_ = new QLabel(this);
  row->addWidget(icon);
  row->addWidget(toggle_, 1);
  row->addWidget(arrow_);
  column->addLayout(row);
  answer_ = new QLabel(help, this);
  answer_->setObjectName(id + ".answer");
  answer_->setWordWrap(true);
  answer_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  answer_->setFont(theme.text[ui::TextRole::bodySmall].font());
  column->addWidget(answer_);
  QObject::connect(toggle_, &QPushButton::clicked, this, [this] { setExpanded(!expanded_); });
  setExpanded(false);
}

void WizardFaqTile::setExpanded(bool expanded) {
  expanded_ = expanded;
  answer_->setVisible(expanded);
  const ui::Theme& theme = ui::currentTheme();
  arrow_->setText(expanded ? QStringLiteral("▴") : QStringLiteral("▾"));
  arrow_->setStyleSheet(QString("color: %1;").arg(
      visibilityColorCss(expanded ? theme.colors.primary : theme.colors.onSurfaceVariant)));
}

// ---- GardenOpennessIcon ----

std::string GardenOpennessIcon::assetFor(int level) {
  static const char* const kPictures[kLevels] = {
      "assets/images/gardenprivacy/0private.png", "assets/images/gardenprivacy/1public_view.png",
      "assets/images/gardenprivacy/2public_vision.png", "assets/images/gardenprivacy/3public_events.png",
      "assets/images/gardenprivacy/4public_geodata.png"};
  return kPictures[std::clamp(level, 0, kLevels - 1)];
}

std::optional<int> GardenOpennessIcon::decodeWidthFor(double side, double pixelRatio) {
  if (!std::isfinite(side) || side <= 0) return std::nullopt;
  const double ratio = std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1.0;
  const int physical = static_cast<int>(std::ceil(std::min(side * ratio, 640.0)));
  return std::min(640, (physical + 31) / 32 * 32);
}

GardenOpennessIcon::GardenOpennessIcon(int level, QWidget* parent) : QWidget(parent), level_(level) {
  setObjectName("garden.openness." + QString::number(std::clamp(level, 0, kLevels - 1)));
  setMinimumSize(24, 24);
}

void GardenOpennessIcon::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int side = std::min(width(), height());
  if (side <= 0 || side == pictureSide_) return;
  pictureSide_ = side;
  delete picture_;
  SafeImageOptions options;
  options.fit = BoxFit::contain;
  options.width = side;
  options.height = side;
  auto* view = new SafeImageView(assetFor(level_), options, this);
  if (auto width = decodeWidthFor(side, appDevicePixelRatio(this))) view->updateAsset(assetFor(level_), DecodeHints{width, std::nullopt});
  picture_ = view;
  picture_->move((width() - side) / 2, (height() - side) / 2);
  picture_->show();
}

// ---- GardenVisibilityTiles ----

const std::vector<std::string>& GardenVisibilityTiles::values() {
  static const std::vector<std::string> kValues = {"private", "public1_view", "public2_vision", "public3_events",
                                                   "public4_geodata"};
  return kValues;
}

int GardenVisibilityTiles::levelOf(const std::string& value) {
  const auto& all = values();
  const auto it = std::find(all.begin(), all.end(), value);
  return it == all.end() ? 0 : static_cast<int>(it - all.begin());
}

std::optional<std::string> GardenVisibilityTiles::recommendationKeyFor(const std::string& value) {
  if (value == "public3_events") return "tGARDEN_VISIBILITY_BADGE_PUBLIC3_EVENTS";
  if (value == "public4_geodata") return "tGARDEN_VISIBILITY_BADGE_PUBLIC4_GEODATA";
  return std::nullopt;
}

std::string GardenVisibilityTiles::labelKeyFor(const std::string& value) {
  return "tGARDEN_VISIBILITY_" + text::upper(value);
}

int GardenVisibilityTiles::columnsFor(double width) { return width >= 466 ? 3 : 2; }

double GardenVisibilityTiles::gridWidthFor(double width) {
  const int columns = columnsFor(width);
  const double cap = kVisibilityTileMaxWidth * columns + kVisibilityTileGap * (columns - 1);
  return std::min(width, cap);
}

GardenVisibilityTiles::GardenVisibilityTiles(std::vector<std::string> options, std::string selected,
                                             std::function<void(const std::string&)> onChanged, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), selected_(std::move(selected)), onChanged_(std::move(onChanged)) {
  setObjectName("garden.visibility.tiles");
  const ui::Theme& theme = ui::currentTheme();
  const AppAccents* accents = theme.extension<AppAccents>();
  const QColor recommendation = accents && accents->accent.isValid() ? accents->accent : theme.colors.secondary;
  grid_ = new QWidget(this);
  for (const std::string& value : options_) {
    const bool chosen = value == selected_;
    const QString label = qtr(labelKeyFor(value));
    auto* tile = new QPushButton(grid_);
    ui::setSemanticsLabel(tile, QString::fromStdString("garden.visibility.tile." + value), label);
    tile->setCheckable(true);
    tile->setChecked(chosen);
    QColor fill = chosen ? theme.colors.primary : theme.colors.surfaceVariant;
    fill.setAlphaF(chosen ? 0.10 : 0.30);
    tile->setStyleSheet(QString("QPushButton { background: %1; border: %2px solid %3; border-radius: 14px; }")
                            .arg(visibilityColorCss(fill))
                            .arg(chosen ? 2 : 1)
                            .arg(visibilityColorCss(chosen ? theme.colors.primary : theme.colors.outlineVariant)));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(8, 8, 8, 4);
    column->setSpacing(2);
    auto* picture = new GardenOpennessIcon(levelOf(value), tile);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(picture, 1);
    if (chosen) {
      auto* check = new QLabel(QStringLiteral("✔"), picture);
      check->setObjectName("garden.visibility.tile.check");
      check->setStyleSheet(QString("color: %1; font-size: 18px;").arg(visibilityColorCss(theme.colors.primary)));
    }
    auto* texts = new QWidget(tile);
    texts->setFixedHeight(kVisibilityTileTextBox);
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(label, texts);
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignCenter);
    QFont nameFont = theme.text[ui::TextRole::bodySmall].font();
    if (chosen) nameFont.setBold(true);
    name->setFont(nameFont);
    textColumn->addWidget(name);
    if (auto key = recommendationKeyFor(value)) {
      auto* badge = new QLabel(qtr(*key), texts);
      badge->setObjectName("garden.visibility.tile.recommendation");
      badge->setWordWrap(true);
      badge->setAlignment(Qt::AlignCenter);
      QFont badgeFont = theme.text[ui::TextRole::labelSmall].font();
      badgeFont.setBold(true);
      badge->setFont(badgeFont);
      badge->setStyleSheet(QString("color: %1;").arg(visibilityColorCss(recommendation)));
      textColumn->addWidget(badge);
    }
    column->addWidget(texts);
    QObject::connect(tile, &QPushButton::clicked, this, [this, value] {
      if (onChanged_) onChanged_(value);
    });
    tiles_.push_back(tile);
  }
  relayout(width() > 0 ? width() : 480);
}

void GardenVisibilityTiles::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout(event->size().width());
}

int GardenVisibilityTiles::heightForWidth(int width) const {
  return visibilityTileGeometry(width, tiles_.size()).gridHeight;
}

QSize GardenVisibilityTiles::sizeHint() const { return grid_->size(); }

void GardenVisibilityTiles::relayout(double width) {
  const VisibilityTileGeometry g = visibilityTileGeometry(width, tiles_.size());
  columns_ = g.columns;
  const int tileWidth = g.tileWidth;
  const int tileHeight = g.tileHeight;
  grid_->setGeometry(static_cast<int>((width - g.gridWidth) / 2), 0, static_cast<int>(g.gridWidth), g.gridHeight);
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    const int row = static_cast<int>(i) / columns_;
    const int col = static_cast<int>(i) % columns_;
    tiles_[i]->setGeometry(col * (tileWidth + kVisibilityTileGap), row * (tileHeight + kVisibilityTileGap), tileWidth,
                           tileHeight);
    if (auto* check = tiles_[i]->findChild<QLabel*>("garden.visibility.tile.check")) check->move(tileWidth - 40, 0);
  }
  setMinimumHeight(grid_->height());
}

}  // namespace grv
