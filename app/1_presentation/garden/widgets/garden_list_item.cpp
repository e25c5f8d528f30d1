#include "app/1_presentation/garden/widgets/garden_list_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/navigation/router_of.h"
#include "app/1_presentation/garden/utils/garden_type_vocabulary.h"
#include "app/1_presentation/garden/widgets/panels/horizontal_value_bar.h"
#include "app/1_presentation/garden/widgets/panels/panel_carousel.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/garden_area/garden_area_cache.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/3_domain/entities/garden_simulation.h"
#include "app/3_domain/services/garden_growth_rules.h"
#include "app/3_domain/services/garden_plant_stats_service.h"
#include "app/core/user_preferences.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

// The tile itself: a button whose children (icon, title, subtitle rows) are laid out inside.
class GardenListTileButton : public QAbstractButton {
 public:
  using QAbstractButton::QAbstractButton;

 protected:
  void paintEvent(QPaintEvent*) override {}
};

std::optional<double> listItemReferenceArea(const Garden& garden) {
  if (!garden.id || !sl().isRegistered<GardenAreaCache>()) return std::nullopt;
  return sl().get<GardenAreaCache>()->referenceArea(static_cast<int>(*garden.id));
}

}  // namespace

bool isMainGarden(const Garden& garden) {
  if (!garden.id || !UserPreferences::instance().isInitialized()) return false;
  const auto main = UserPreferences::instance().getMainGardenId();
  return main && !main->empty() && *main == std::to_string(*garden.id);
}

bool isActiveContestGarden(const Garden& garden) {
  return garden.contestId.has_value() && !garden.contestKept && !garden.isContestTemplate;
}

QWidget* makeGardenPanelPlaceholder(const QString& name, QWidget* parent) {
  auto* panel = new QLabel(name, parent);
  panel->setObjectName(QStringLiteral("placeholder.") + name);
  panel->setAlignment(Qt::AlignCenter);
  panel->setMinimumHeight(40);
  panel->setFrameShape(QFrame::StyledPanel);
  return panel;
}

GardenListItem::GardenListItem(Garden garden, bool expanded, bool futureMode, int yearsAhead,
                               std::shared_ptr<GardenBloc> bloc, QWidget* parent)
    : QWidget(parent), garden_(std::move(garden)), expanded_(expanded), bloc_(std::move(bloc)) {
  const QString id = QStringLiteral("gardens.item.%1").arg(garden_.id.value_or(0));
  setObjectName(id);
  const bool main = isMainGarden(garden_);
  const Garden figures =
      futureMode ? GardenSimulation(garden_, yearsAhead, GrowthModelRules::shared()).toSimulatedGarden() : garden_;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(main ? 8 : 0, main ? 4 : 0, main ? 8 : 0, main ? 4 : 0);
  if (main) {
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#%1 { border: 2.5px solid rgba(255, 193, 7, 230); border-radius: 12px; "
                                 "background: rgba(76, 175, 80, 15); }")
                      .arg(QString(id).replace('.', QStringLiteral("\\."))));
  }
  auto* row = new QHBoxLayout();
  column->addLayout(row);

  tile_ = new GardenListTileButton(this);
  const QString title = (main ? QStringLiteral("⭐ ") : QString()) + QString::fromStdString(garden_.name);
  ui::setSemanticsLabel(tile_, id + QStringLiteral(".tile"), title);
  tile_->setCursor(Qt::PointingHandCursor);
  auto* tileRow = new QHBoxLayout(tile_);
  tileRow->setContentsMargins(4, 4, 4, 4);

  // Leading: the type icon with its star and trophy.
  auto* leading = new QWidget(tile_);
  leading->setFixedSize(56, 56);
  auto* icon = new QLabel(gardenTypeIcon(garden_.gardenType), leading);
  icon->setGeometry(0, 3, 50, 50);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("font-size: 34px;"));
  if (main) {
    auto* star = new QLabel(QStringLiteral("<span style='color:#ffb300'>★</span>"), leading);
    star->setObjectName(id + QStringLiteral(".mainStar"));
    star->setGeometry(40, 0, 16, 16);
  }
  if (isActiveContestGarden(garden_)) {
    auto* trophy = new QLabel(QStringLiteral("🏆"), leading);
    trophy->setObjectName(id + QStringLiteral(".contestTrophy"));
    trophy->setGeometry(40, 40, 16, 16);
  }
  tileRow->addWidget(leading);

  auto* texts = new QVBoxLayout();
  auto* name = new QLabel(title, tile_);
  name->setObjectName(id + QStringLiteral(".title"));
  name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16pt;"));
  texts->addWidget(name);

  const int alive = GardenPlantStatsService::getTotalAlivePlantCount(figures.gardenPlants);
  const int copies = GardenPlantStatsService::getTotalAlivePlantCopiesCount(figures.gardenPlants);
  QString plantsText = QString::number(alive);
  if (copies != alive) plantsText += QStringLiteral(" (") + QString::number(copies) + QStringLiteral(")");
  plantsText += QStringLiteral(" ") + qtr("tPLANTS");
  auto* plantsRow = new QHBoxLayout();
  plants_ = new QLabel(plantsText, tile_);
  plants_->setObjectName(id + QStringLiteral(".plants"));
  plantsRow->addWidget(plants_);
  plantsRow->addWidget(createHorizontalValueBar(GardenPlantStatsService::getTotalAliveArea(figures.gardenPlants),
                                                listItemReferenceArea(garden_).value_or(0.0), tile_),
                       1);
  texts->addLayout(plantsRow);
  texts->addWidget(makeGardenPanelPlaceholder(QStringLiteral("GardenPlantNutrientBars"), tile_));
  tileRow->addLayout(texts, 1);
  row->addWidget(tile_, 1);

  expand_ = new QToolButton(this);
  expand_->setText(expanded_ ? QStringLiteral("▴") : QStringLiteral("▾"));
  ui::setSemanticsLabel(expand_, id + QStringLiteral(".expand"), qtr(expanded_ ? "tCOLLAPSE" : "tEXPAND"));
  row->addWidget(expand_);

  const std::optional<std::int64_t> gardenId = garden_.id;
  connect(expand_, &QToolButton::clicked, this, [this, gardenId] {
    if (gardenId && bloc_) bloc_->add(ToggleGardenExpansionEvent{*gardenId});
  });
  connect(tile_, &QAbstractButton::clicked, this, [this, gardenId] {
    if (gardenId) static_cast<void>(routerOf(this).replace(GardenDetailRoute(*gardenId)));
  });

  if (expanded_) {
    std::vector<QWidget*> panels;
    for (const char* panel : {"GardenPlantsByTypeWidget", "RatingPlusNPRow", "GardenCalendarStatefulWidget",
                              "GardenSelfSufficiencyPanel", "GardenFlowerHoneyPanel", "GardenYieldPanel",
                              "GardenMoneyPanel", "GardenFirewoodPanel"})
      panels.push_back(makeGardenPanelPlaceholder(QString::fromLatin1(panel), nullptr));
    QWidget* carousel = createPanelCarousel(std::move(panels), 110, this);
    carousel->setProperty("expandedPanels", true);
    column->addWidget(carousel);
    column->addWidget(makeGardenPanelPlaceholder(QStringLiteral("GardenAwardsProgressSection"), this));
  }
}

}  // namespace grv
