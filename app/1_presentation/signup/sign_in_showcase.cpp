#include "app/1_presentation/signup/sign_in_showcase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/1_presentation/core/widgets/asset_image.h"
#include "app/1_presentation/core/widgets/page_bar.h"
#include "app/1_presentation/signup/signup_backdrop.h"
#include "app/3_domain/repositories/demo_garden_repository.h"
#include "app/core/demo_mode.h"
#include "platform/di/service_locator.h"
#include "platform/async/scheduler.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

const char* showcaseViewName(ShowcaseView view) {
  switch (view) {
    case ShowcaseView::future: return "future";
    case ShowcaseView::map: return "map";
    case ShowcaseView::view25d: return "view25d";
    case ShowcaseView::plants: return "plants";
  }
  return "future";
}
const char* showcaseTitleKey(ShowcaseView view) {
  switch (view) {
    case ShowcaseView::future: return "tSIGNIN_SHOW_FUTURE_TITLE";
    case ShowcaseView::map: return "tSIGNIN_SHOW_MAP_TITLE";
    case ShowcaseView::view25d: return "tSIGNIN_SHOW_25D_TITLE";
    case ShowcaseView::plants: return "tSIGNIN_SHOW_PLANTS_TITLE";
  }
  return "tSIGNIN_SHOW_FUTURE_TITLE";
}
const char* showcaseBodyKey(ShowcaseView view) {
  switch (view) {
    case ShowcaseView::future: return "tSIGNIN_SHOW_FUTURE_BODY";
    case ShowcaseView::map: return "tSIGNIN_SHOW_MAP_BODY";
    case ShowcaseView::view25d: return "tSIGNIN_SHOW_25D_BODY";
    case ShowcaseView::plants: return "tSIGNIN_SHOW_PLANTS_BODY";
  }
  return "tSIGNIN_SHOW_FUTURE_BODY";
}

namespace {
const char* showcaseChipIcon(ShowcaseView view) {
  switch (view) {
    case ShowcaseView::future: return "\xE2\x8F\xB3";      // hourglass: time-lapse
    case ShowcaseView::map: return "\xF0\x9F\x97\xBA";     // map
    case ShowcaseView::view25d: return "\xE2\x9B\xB0";     // mountain: landscape
    case ShowcaseView::plants: return "\xF0\x9F\x8C\xB1";  // seedling
  }
  return "";
}

// The teaser's picture: the garden backdrop under a wash, a plain box while it loads.
class ShowcaseTeaser : public QWidget {
 public:
  explicit ShowcaseTeaser(QWidget* parent) : QWidget(parent) {
    QPointer<ShowcaseTeaser> self = this;
    loadAssetImage(kBackdropPicture, this, [self](const QImage&) {
      if (self) self->update();
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), 18, 18);
    p.setClipPath(clip);
    const auto& colors = ui::currentTheme().colors;
    const QImage picture = cachedAssetImage(kBackdropPicture);
    if (picture.isNull()) {
      p.fillRect(rect(), colors.secondaryContainer.isValid() ? colors.secondaryContainer : colors.surface);
    } else {
      const QSizeF s = QSizeF(picture.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
      p.drawImage(QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()), picture);
    }
    QLinearGradient wash(0, 0, 0, height());
    QColor a = colors.surface, b = colors.surface;
    a.setAlphaF(0.55);
    b.setAlphaF(0.9);
    wash.setColorAt(0, a);
    wash.setColorAt(1, b);
    p.fillRect(rect(), wash);
  }
};
}  // namespace

// The demo garden seen from above: its layers as outlines and lines, its plants as dots sized by
// their crown, fitted into the widget.
class DemoGardenPreview : public QWidget {
 public:
  explicit DemoGardenPreview(QWidget* parent) : QWidget(parent) { ui::setSemanticsId(this, "showcase.demo.map", false); }
  void setGarden(std::shared_ptr<const DemoGardenData> demo) {
    demo_ = std::move(demo);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& colors = ui::currentTheme().colors;
    QPainterPath clip;
    clip.addRoundedRect(rect(), 18, 18);
    p.setClipPath(clip);
    p.fillRect(rect(), QColor("#E8F0DC"));
    if (!demo_) return;
    std::vector<std::array<double, 2>> all;
    for (const GardenLayer& layer : demo_->layers)
      for (const auto& point : layer.points()) all.push_back(point);
    for (const GardenPlant& plant : demo_->garden.gardenPlants)
      if (auto point = plantPoint(plant)) all.push_back(*point);
    if (all.empty()) return;
    double minX = all[0][0], maxX = minX, minY = all[0][1], maxY = minY;
    for (const auto& a : all) {
      minX = std::min(minX, a[0]);
      maxX = std::max(maxX, a[0]);
      minY = std::min(minY, a[1]);
      maxY = std::max(maxY, a[1]);
    }
    // Metres per degree at the garden's latitude, so that the drawing keeps its proportions.
    const double metresY = 111'320.0;
    const double metresX = metresY * std::cos((minY + maxY) / 2 * 3.14159265358979 / 180);
    // Room for the widest crown on every side.
    double crownM = 0;
    for (const GardenPlant& plant : demo_->garden.gardenPlants) crownM = std::max(crownM, plant.diameter.value_or(1.0) / 2);
    const double widthM = std::max((maxX - minX) * metresX, 1.0) + 2 * crownM;
    const double heightM = std::max((maxY - minY) * metresY, 1.0) + 2 * crownM;
    const double scale = std::min((width() - 40) / widthM, (height() - 40) / heightM);
    const double offX = (width() - widthM * scale) / 2 + crownM * scale;
    const double offY = (height() - heightM * scale) / 2 + crownM * scale;
    auto toScreen = [&](const std::array<double, 2>& a) {
      return QPointF(offX + (a[0] - minX) * metresX * scale, offY + (maxY - a[1]) * metresY * scale);
    };
    for (const GardenLayer& layer : demo_->layers) {
      const auto& points = layer.points();
      if (points.empty()) continue;
      QPolygonF shape;
      for (const auto& point : points) shape << toScreen(point);
      QColor color(QString::fromStdString(layer->color.value_or("#8D6E63")));
      if (!color.isValid()) color = QColor("#8D6E63");
      const bool area = points.size() >= 3 && layer->geodata && layer->geodata->find("Polygon") != std::string::npos;
      if (area) {
        QColor fill = color;
        fill.setAlphaF(std::clamp(layer->opacity.value_or(0.5), 0.1, 1.0) * 0.6);
        p.setPen(QPen(color.darker(120), 1.5));
        p.setBrush(fill);
        p.drawPolygon(shape);
      } else {
        p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(shape);
      }
    }
    for (const GardenPlant& plant : demo_->garden.gardenPlants) {
      const auto point = plantPoint(plant);
      if (!point) continue;
      const double radius = std::max(3.0, plant.diameter.value_or(1.0) / 2 * scale);
      QColor crown = colors.primary.isValid() ? colors.primary : QColor("#2E7D32");
      crown.setAlphaF(0.55);
      p.setPen(QPen(crown.darker(140), 1));
      p.setBrush(crown);
      p.drawEllipse(toScreen(*point), radius, radius);
    }
  }

 private:
  static std::optional<std::array<double, 2>> plantPoint(const GardenPlant& plant) {
    if (!plant.geoData || !plant.geoData->is_object()) return std::nullopt;
    const auto at = plant.geoData->find("coordinates");
    if (at == plant.geoData->end() || !at->is_array() || at->size() < 2 || !(*at)[0].is_number() ||
        !(*at)[1].is_number())
      return std::nullopt;
    return std::array<double, 2>{(*at)[0].get<double>(), (*at)[1].get<double>()};
  }
  std::shared_ptr<const DemoGardenData> demo_;
};

SignInShowcase::SignInShowcase(bool autoStart, bool compact, QWidget* parent) : QWidget(parent), autoStart_(autoStart) {
  ui::setSemanticsId(this, "showcase", false);
  const int inset = compact ? 14 : 28;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(inset, compact ? 10 : 28, inset, 0);
  layout->setSpacing(8);
  if (!compact) {
    auto* headline = new QLabel(qtr("tSIGNIN_SHOW_HEADLINE"), this);
    headline->setProperty("textRole", "headlineMedium");
    headline->setStyleSheet("font-weight: 700;");
    headline->setWordWrap(true);
    ui::setSemanticsLabel(headline, "showcase.headline", headline->text(), false);
    layout->addWidget(headline);
    auto* sub = new QLabel(qtr("tSIGNIN_SHOW_SUB"), this);
    sub->setWordWrap(true);
    sub->setMaximumHeight(sub->fontMetrics().lineSpacing() * 3 + 4);
    ui::setSemanticsLabel(sub, "showcase.sub", sub->text(), false);
    layout->addWidget(sub);
  }
  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  for (std::size_t i = 0; i < kShowcaseViews.size(); ++i) {
    const ShowcaseView v = kShowcaseViews[i];
    auto* chip = new QPushButton(QString::fromUtf8(showcaseChipIcon(v)) + "  " + qtr(showcaseTitleKey(v)), this);
    chip->setProperty("variant", "chip");
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    ui::setSemanticsLabel(chip, QString("showcase.chip.") + showcaseViewName(v), qtr(showcaseTitleKey(v)));
    connect(chip, &QPushButton::clicked, this, [this, v] { start(v); });
    chips->addWidget(chip);
    chips_[i] = chip;
  }
  chips->addStretch(1);
  layout->addLayout(chips);

  stage_ = new QStackedWidget(this);
  stage_->setMinimumHeight(200);
  teaser_ = new ShowcaseTeaser(stage_);
  auto* teaserLayout = new QVBoxLayout(teaser_);
  teaserLayout->addStretch(1);
  auto* teaserText = new QLabel(qtr("tSIGNIN_SHOW_TEASER"), teaser_);
  teaserText->setAlignment(Qt::AlignCenter);
  teaserText->setWordWrap(true);
  teaserText->setProperty("textRole", "titleLarge");
  ui::setSemanticsLabel(teaserText, "showcase.teaser", teaserText->text(), false);
  teaserLayout->addWidget(teaserText);
  auto* tryButton = new QPushButton(QString::fromUtf8("\xE2\x96\xB6  ") + qtr("tSIGNIN_SHOW_TRY"), teaser_);
  ui::setSemanticsLabel(tryButton, "showcase.try", qtr("tSIGNIN_SHOW_TRY"));
  tryButton->setCursor(Qt::PointingHandCursor);
  connect(tryButton, &QPushButton::clicked, this, [this] { start(view_); });
  auto* tryRow = new QHBoxLayout;
  tryRow->addStretch(1);
  tryRow->addWidget(tryButton);
  tryRow->addStretch(1);
  teaserLayout->addLayout(tryRow);
  auto* noLogin = new QLabel(qtr("tSIGNIN_SHOW_NOLOGIN"), teaser_);
  noLogin->setAlignment(Qt::AlignCenter);
  noLogin->setProperty("textRole", "bodySmall");
  ui::setSemanticsLabel(noLogin, "showcase.nologin", noLogin->text(), false);
  teaserLayout->addWidget(noLogin);
  teaserLayout->addStretch(1);
  stage_->addWidget(teaser_);

  unavailable_ = new QWidget(stage_);
  auto* unavailableLayout = new QVBoxLayout(unavailable_);
  unavailableLayout->addStretch(1);
  auto* cloud = new QLabel(QString::fromUtf8("\xE2\x98\x81"), unavailable_);  // cloud
  cloud->setAlignment(Qt::AlignCenter);
  cloud->setFont(ui::scaledFont(cloud->font(), 3));
  unavailableLayout->addWidget(cloud);
  auto* unavailableText = new QLabel(qtr("tDEMO_UNAVAILABLE"), unavailable_);
  unavailableText->setAlignment(Qt::AlignCenter);
  unavailableText->setWordWrap(true);
  ui::setSemanticsLabel(unavailableText, "showcase.unavailable", unavailableText->text(), false);
  unavailableLayout->addWidget(unavailableText);
  auto* retry = new QPushButton(qtr("tDEMO_RETRY"), unavailable_);
  ui::setSemanticsLabel(retry, "showcase.retry", retry->text());
  connect(retry, &QPushButton::clicked, this, [this] { loadDemo(true); });
  auto* retryRow = new QHBoxLayout;
  retryRow->addStretch(1);
  retryRow->addWidget(retry);
  retryRow->addStretch(1);
  unavailableLayout->addLayout(retryRow);
  unavailableLayout->addStretch(1);
  stage_->addWidget(unavailable_);

  loading_ = new QWidget(stage_);
  auto* loadingLayout = new QVBoxLayout(loading_);
  auto* loadingText = new QLabel(qtr("tDEMO_LOADING"), loading_);
  loadingText->setAlignment(Qt::AlignCenter);
  ui::setSemanticsLabel(loadingText, "showcase.loading", loadingText->text(), false);
  loadingLayout->addWidget(loadingText);
  stage_->addWidget(loading_);

  loaded_ = new QWidget(stage_);
  auto* loadedLayout = new QVBoxLayout(loaded_);
  loadedLayout->setContentsMargins(0, 0, 0, 0);
  preview_ = new DemoGardenPreview(loaded_);
  loadedLayout->addWidget(preview_, 1);
  summary_ = new QLabel(loaded_);
  summary_->setWordWrap(true);
  ui::setSemanticsId(summary_, "showcase.demo.summary", false);
  loadedLayout->addWidget(summary_);
  stage_->addWidget(loaded_);
  layout->addWidget(stage_, 1);

  layout->addSpacing(compact ? 10 : 16);
  captionTitle_ = new QLabel(this);
  captionTitle_->setStyleSheet("font-weight: 700;");
  ui::setSemanticsId(captionTitle_, "showcase.caption.title", false);
  layout->addWidget(captionTitle_);
  captionBody_ = new QLabel(this);
  captionBody_->setWordWrap(true);
  ui::setSemanticsId(captionBody_, "showcase.caption.body", false);
  layout->addWidget(captionBody_);
  noSave_ = new QLabel(QString::fromUtf8("\xE2\x84\xB9  ") + qtr("tDEMO_NOSAVE"), this);
  noSave_->setWordWrap(true);
  ui::setSemanticsLabel(noSave_, "showcase.nosave", qtr("tDEMO_NOSAVE"), false);
  layout->addWidget(noSave_);
  layout->addSpacing(compact ? 12 : 24);
  render();
}

SignInShowcase::~SignInShowcase() {
  if (live_) DemoMode::leave();
}

void SignInShowcase::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (autoStart_ && !started_) {
    started_ = true;
    QPointer<SignInShowcase> self = this;
    scheduler().post([self] {
      if (self) self->start(self->view_);
    });
  }
}

void SignInShowcase::start(ShowcaseView view) {
  if (live_) {
    select(view);
    return;
  }
  logger().info(std::string("Sign-in showcase started with ") + showcaseViewName(view));
  DemoMode::enter();
  live_ = true;
  view_ = view;
  loadDemo();
}

void SignInShowcase::select(ShowcaseView view) {
  if (view == view_) return;
  view_ = view;
  render();
}

void SignInShowcase::loadDemo(bool retry) {
  if (demo_ || loadingDemo_) return render();
  auto repository = sl().isRegistered<DemoGardenRepository>() ? sl().get<DemoGardenRepository>() : nullptr;
  if (!repository) return render();  // nothing can load it: the stage says it is not available
  if (retry) repository->resetCache();
  loadingDemo_ = true;
  render();
  QPointer<SignInShowcase> self = this;
  repository->load([self](std::optional<DemoGardenData> demo) {
    if (!self) return;
    self->loadingDemo_ = false;
    self->showDemo(demo ? std::make_shared<const DemoGardenData>(std::move(*demo)) : nullptr);
  });
}

void SignInShowcase::showDemo(std::shared_ptr<const DemoGardenData> demo) {
  demo_ = std::move(demo);
  if (demo_) {
    logger().info("Sign-in showcase shows the demo garden \"" + demo_->garden.name + "\"");
    preview_->setGarden(demo_);
    summary_->setText(qtr("tDEMO_LOADED_SUMMARY", {{"name", demo_->garden.name},
                                                   {"plants", std::to_string(demo_->garden.gardenPlants.size())},
                                                   {"layers", std::to_string(demo_->layers.size())}}));
    summary_->setAccessibleName(summary_->text());
  }
  render();
}

void SignInShowcase::render() {
  for (std::size_t i = 0; i < chips_.size(); ++i) chips_[i]->setChecked(kShowcaseViews[i] == view_);
  QWidget* stage = teaser_;
  if (live_) stage = loadingDemo_ ? loading_ : demo_ ? loaded_ : unavailable_;
  stage_->setCurrentWidget(stage);
  captionTitle_->setText(qtr(showcaseTitleKey(view_)));
  captionTitle_->setAccessibleName(captionTitle_->text());
  captionBody_->setText(qtr(showcaseBodyKey(view_)));
  captionBody_->setAccessibleName(captionBody_->text());
  noSave_->setVisible(live_);
}

SignInShowcasePage::SignInShowcasePage(Router& router, QWidget* parent) : QWidget(parent) {
  ui::setSemanticsId(this, "showcase.page", false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageBarSpec bar;
  bar.id = "showcase.page";
  bar.title = qtr("tSIGNIN_SHOW_PEEK_TITLE");
  bar.closeIcon = true;
  bar.onBack = [&router] { router.pop(); };
  layout->addWidget(makePageBar(this, bar));
  layout->addWidget(new SignInShowcase(true, true, this), 1);
}

}  // namespace grv
