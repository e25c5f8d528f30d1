#include "app/1_presentation/garden/garden_plants_table.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

#include "app/3_domain/services/plant_yearly_stats.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

const QString kDash = QStringLiteral("\u2013");        // an empty figure
const QString kNoLayerTitle = QStringLiteral("\u2014");  // the section of plants without a layer
constexpr int kLabelColumnWidth = 170;

bool counts(PlantStatus s) {
  return s == PlantStatus::planted || s == PlantStatus::idea_of_removal || s == PlantStatus::inpot;
}

QString sectionId(const std::string& key) { return QStringLiteral("gardenPlantsTable.section.") + QString::fromStdString(key); }

}  // namespace

GardenPlantsTable::GardenPlantsTable(Garden garden) : garden_(std::move(garden)) {}

// ---- steps ----

std::vector<const GardenPlant*> GardenPlantsTable::countedPlants(const Garden& garden) {
  std::vector<const GardenPlant*> out;
  for (const auto& gp : garden.gardenPlants)
    if (counts(gp.plantStatus)) out.push_back(&gp);
  return out;
}

std::string GardenPlantsTable::sectionKey(const GardenPlant& plant) {
  return plant.layer ? std::string(toCode(*plant.layer)) : std::string("_");
}

std::vector<PlantsTableSection> GardenPlantsTable::sections(const Garden& garden) {
  const auto plants = countedPlants(garden);
  std::vector<std::string> order;
  for (PlantLayer l : kAllPlantLayers) order.emplace_back(toCode(l));
  order.emplace_back("_");

  std::vector<PlantsTableSection> out;
  for (const auto& key : order) {
    PlantsTableSection section;
    section.key = key;
    for (const GardenPlant* gp : plants) {
      if (sectionKey(*gp) != key) continue;
      section.plants.push_back(gp);
      section.plantCount += gp->copies;
    }
    if (section.plants.empty()) continue;
    section.lines = aggregateBySpecies(section.plants);
    out.push_back(std::move(section));
  }
  return out;
}

std::vector<PlantsTableLine> GardenPlantsTable::aggregateBySpecies(std::span<const GardenPlant* const> plants) {
  std::vector<std::int64_t> ids;  // in order of first occurrence
  std::map<std::int64_t, std::vector<const GardenPlant*>> groups;
  for (const GardenPlant* gp : plants) {
    const std::int64_t id = gp->plant->id;
    auto [it, added] = groups.try_emplace(id);
    if (added) ids.push_back(id);
    it->second.push_back(gp);
  }
  std::vector<PlantsTableLine> lines;
  lines.reserve(ids.size());
  for (std::int64_t id : ids) {
    const auto& group = groups.at(id);
    lines.push_back(rowFromPlants(group.front()->plant->name_common, group));
  }
  // Equal areas keep the order in which the species first occur.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const PlantsTableLine& a, const PlantsTableLine& b) { return a.areaM2 > b.areaM2; });
  return lines;
}

PlantsTableLine GardenPlantsTable::rowFromPlants(std::string label, std::span<const GardenPlant* const> plants) {
  PlantsTableLine line;
  line.label = std::move(label);
  std::vector<PlantYearlyStats> stats;
  stats.reserve(plants.size());
  for (const GardenPlant* gp : plants) {
    line.count += gp->copies;
    line.areaM2 += gp->speciesFootprint();
    line.kcalPerYear += gp->totalCalories();
    stats.push_back(PlantYearlyStats::forPlant(*gp));
  }
  const PlantYearlyStats total = PlantYearlyStats::sum(stats);
  line.workHoursPerYear = total.workHours;
  line.harvestKgPerYear = total.harvestKg;
  line.harvestEuroPerYear = total.harvestEuro;
  return line;
}

PlantsTableLine GardenPlantsTable::sumAggs(std::string label, std::span<const PlantsTableLine> lines) {
  PlantsTableLine total;
  total.label = std::move(label);
  for (const auto& l : lines) {
    total.count += l.count;
    total.areaM2 += l.areaM2;
    total.kcalPerYear += l.kcalPerYear;
    total.workHoursPerYear += l.workHoursPerYear;
    if (l.harvestKgPerYear) total.harvestKgPerYear = total.harvestKgPerYear.value_or(0) + *l.harvestKgPerYear;
    if (l.harvestEuroPerYear)
      total.harvestEuroPerYear = total.harvestEuroPerYear.value_or(0) + *l.harvestEuroPerYear;
  }
  return total;
}

// ---- cells ----

QString GardenPlantsTable::n(double x) {
  if (std::isfinite(x) && x == std::floor(x)) return QString::number(x, 'f', 0);
  return QString::number(x, 'f', 1);
}

QString GardenPlantsTable::area(double m2) { return m2 > 0 ? n(m2) + QStringLiteral(" m\u00B2") : kDash; }

QString GardenPlantsTable::hours(double h) { return h > 0 ? n(h) + QStringLiteral(" h") : kDash; }

QString GardenPlantsTable::kg(std::optional<double> kg) {
  return kg && *kg > 0 ? n(*kg) + QStringLiteral(" kg") : kDash;
}

QString GardenPlantsTable::calories(double kcal) {
  const double p = kcal / kYearlyCaloriesPerPerson * 100;
  return QString::number(p, 'f', p < 10 ? 1 : 0) + QStringLiteral(" %");
}

QString GardenPlantsTable::wage(const PlantsTableLine& line) {
  if (!line.harvestEuroPerYear || !(line.workHoursPerYear > 0)) return kDash;
  return QString::number(*line.harvestEuroPerYear / line.workHoursPerYear, 'f', 1) + QStringLiteral(" \u20AC");
}

std::array<QString, 7> GardenPlantsTable::cells(const PlantsTableLine& line) {
  return {QString::fromStdString(line.label),
          QString::number(line.count),
          area(line.areaM2),
          hours(line.workHoursPerYear),
          kg(line.harvestKgPerYear),
          calories(line.kcalPerYear),
          wage(line)};
}

// ---- widgets ----

QTableWidget* GardenPlantsTable::table(const std::vector<PlantsTableLine>& lines, bool allowTotal, bool boldRows,
                                       QWidget* parent) {
  std::vector<PlantsTableLine> shown = lines;
  const bool withTotal = allowTotal && lines.size() > 1;
  if (withTotal) shown.push_back(sumAggs(tr("tTOTAL"), lines));

  auto* t = new QTableWidget(static_cast<int>(shown.size()), 7, parent);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::NoSelection);
  t->setFocusPolicy(Qt::NoFocus);
  t->setTextElideMode(Qt::ElideRight);
  t->setWordWrap(false);
  t->verticalHeader()->setVisible(false);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  const char* headings[] = {"tPLANTS", "tCOUNT", "tAREA", "tCOL_TIME", "tHARVEST", "tCOL_CALORIES", "tCOL_WAGE"};
  QFont headingFont = t->font();
  headingFont.setBold(true);
  for (int c = 0; c < 7; ++c) {
    auto* item = new QTableWidgetItem(qtr(headings[c]));
    item->setFont(headingFont);
    item->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    t->setHorizontalHeaderItem(c, item);
  }

  const QColor totalShade = ui::withOpacity(t->palette().color(QPalette::Link), 0.06);
  for (int r = 0; r < static_cast<int>(shown.size()); ++r) {
    const bool isTotal = withTotal && r == static_cast<int>(shown.size()) - 1;
    const bool bold = boldRows || isTotal;
    const auto texts = cells(shown[static_cast<std::size_t>(r)]);
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(texts[static_cast<std::size_t>(c)]);
      QFont f = t->font();
      if (bold) f.setBold(true);
      else if (c == 0) f.setWeight(QFont::DemiBold);
      item->setFont(f);
      item->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      if (isTotal) item->setBackground(totalShade);
      t->setItem(r, c, item);
    }
  }

  t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  t->setColumnWidth(0, kLabelColumnWidth);
  t->resizeRowsToContents();
  int height = t->horizontalHeader()->sizeHint().height() + 2 * t->frameWidth();
  for (int r = 0; r < t->rowCount(); ++r) height += t->rowHeight(r);
  height += t->horizontalScrollBar()->sizeHint().height();  // room for sideways scrolling
  t->setFixedHeight(height);
  t->setProperty("hasTotalLine", withTotal);
  return t;
}

QWidget* GardenPlantsTable::layerSection(const PlantsTableSection& section, QWidget* parent) const {
  auto* tile = new QFrame(parent);
  tile->setProperty("role", "expansionTile");
  ui::setSemanticsId(tile, sectionId(section.key), false);
  auto* layout = new QVBoxLayout(tile);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* header = new QToolButton(tile);
  header->setCheckable(true);
  header->setChecked(false);
  header->setAutoRaise(true);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ui::setSemanticsId(header, sectionId(section.key) + QStringLiteral(".header"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(12, 6, 12, 6);
  auto* arrow = new QLabel(QStringLiteral("\u25B8"), header);
  auto* title = new QLabel(section.key == "_" ? kNoLayerTitle : qtr("tLAYER_" + section.key), header);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  ui::setSemanticsId(title, sectionId(section.key) + QStringLiteral(".title"), false);
  auto* summary = new QLabel(QString::number(section.plantCount) + QStringLiteral("\u00D7 \u00B7 ") +
                                 QString::number(section.lines.size()),
                             header);
  ui::setSemanticsId(summary, sectionId(section.key) + QStringLiteral(".summary"), false);
  for (QLabel* l : {arrow, title, summary}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(arrow);
  row->addWidget(title);
  row->addStretch(1);
  row->addWidget(summary);
  header->setMinimumHeight(row->sizeHint().height());
  layout->addWidget(header);

  QTableWidget* body = table(section.lines, /*allowTotal=*/true, /*boldRows=*/false, tile);
  ui::setSemanticsId(body, sectionId(section.key) + QStringLiteral(".table"), false);
  body->setVisible(false);  // every section starts closed
  layout->addWidget(body);
  QObject::connect(header, &QToolButton::toggled, body, [body, arrow](bool open) {
    body->setVisible(open);
    arrow->setText(open ? QStringLiteral("\u25BE") : QStringLiteral("\u25B8"));
  });
  return tile;
}

QWidget* GardenPlantsTable::build(QWidget* parent) const {
  auto* card = new QFrame(parent);
  card->setProperty("role", "card");
  ui::setSemanticsId(card, QStringLiteral("gardenPlantsTable"), false);
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);

  auto* titleRow = new QHBoxLayout();
  auto* icon = new QLabel(QStringLiteral("\U0001F33F"), card);  // a leaf
  auto* title = new QLabel(qtr("tPLANTS_IN_GARDEN"), card);
  title->setProperty("textRole", "titleMedium");
  ui::setSemanticsId(title, QStringLiteral("gardenPlantsTable.title"), false);
  titleRow->addWidget(icon);
  titleRow->addWidget(title);
  titleRow->addStretch(1);
  layout->addLayout(titleRow);

  const auto plants = countedPlants(garden_);
  if (plants.empty()) {
    auto* empty = new QLabel(qtr("tNOPLANTSINGARDEN"), card);
    empty->setWordWrap(true);
    ui::setSemanticsId(empty, QStringLiteral("gardenPlantsTable.empty"), false);
    layout->addWidget(empty);
    return card;
  }

  for (const auto& section : sections(garden_)) layout->addWidget(layerSection(section, card));

  auto* divider = new QFrame(card);
  divider->setFrameShape(QFrame::HLine);
  layout->addWidget(divider);
  const std::vector<PlantsTableLine> grand = {rowFromPlants(tr("tTOTAL"), plants)};
  QTableWidget* total = table(grand, /*allowTotal=*/false, /*boldRows=*/true, card);
  ui::setSemanticsId(total, QStringLiteral("gardenPlantsTable.grandTotal"), false);
  layout->addWidget(total);
  return card;
}

}  // namespace grv
