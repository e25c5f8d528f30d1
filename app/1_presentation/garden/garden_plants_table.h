#pragma once
// The plants card of a garden: one collapsible section per plant layer with one line per
// species, then a grand total. Each line gives the number of plants, their area, the yearly
// work, the yearly harvest, the share of one person's yearly calorie need that the harvest
// covers and the hourly wage the harvest earns for the work.
//
// The card keeps no state: it is built again from the garden value whenever its page is, and
// reads nothing from storage. Its steps are pure functions over the domain garden, so they can
// be checked without widgets.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden.h"

class QWidget;
class QTableWidget;

namespace grv {

// One line of the card: a species, a section total or the grand total.
struct PlantsTableLine {
  std::string label;
  std::int64_t count = 0;                   // plants (sum of copies)
  double areaM2 = 0;                        // sum of the species footprints
  double kcalPerYear = 0;                   // sum of the yearly calories
  double workHoursPerYear = 0;
  std::optional<double> harvestKgPerYear;   // absent when no plant of the line has a harvest value
  std::optional<double> harvestEuroPerYear;
  bool operator==(const PlantsTableLine&) const = default;
};

// The plants of one layer and their species lines (largest area first).
struct PlantsTableSection {
  std::string key;  // the layer letter, "_" for plants without a layer
  std::vector<const GardenPlant*> plants;  // into the garden the sections were made from
  std::vector<PlantsTableLine> lines;
  std::int64_t plantCount = 0;  // sum of copies
};

class GardenPlantsTable {
 public:
  explicit GardenPlantsTable(Garden garden);

  // The card, owned by `parent` when one is given.
  QWidget* build(QWidget* parent = nullptr) const;

  // ---- steps ----
  // The plants that stand in the garden (planted, marked for removal or in a pot), in order.
  static std::vector<const GardenPlant*> countedPlants(const Garden& garden);
  // "A" ... "W" for a layer, "_" without one.
  static std::string sectionKey(const GardenPlant& plant);
  // The sections in layer order (H before G), then "_"; a layer without plants has none.
  static std::vector<PlantsTableSection> sections(const Garden& garden);
  // One line per catalogue plant, labelled with its common name, sorted by area, largest first.
  static std::vector<PlantsTableLine> aggregateBySpecies(std::span<const GardenPlant* const> plants);
  static PlantsTableLine rowFromPlants(std::string label, std::span<const GardenPlant* const> plants);
  // Adds up lines; the harvest figures only over the lines that have them.
  static PlantsTableLine sumAggs(std::string label, std::span<const PlantsTableLine> lines);

  // ---- cells, in column order: label, count, area, time, harvest, calories, wage ----
  static std::array<QString, 7> cells(const PlantsTableLine& line);
  // A whole number without decimals, anything else with one decimal; decimal point, no grouping.
  static QString n(double x);
  static QString area(double m2);
  static QString hours(double h);
  static QString kg(std::optional<double> kg);
  static QString calories(double kcal);
  static QString wage(const PlantsTableLine& line);

  // One person's calorie need for a year.
  static constexpr double kYearlyCaloriesPerPerson = 730000.0;

 private:
  QWidget* layerSection(const PlantsTableSection& section, QWidget* parent) const;
  static QTableWidget* table(const std::vector<PlantsTableLine>& lines, bool allowTotal, bool boldRows,
                             QWidget* parent);

  Garden garden_;
};

}  // namespace grv
