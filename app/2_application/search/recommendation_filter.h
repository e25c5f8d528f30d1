#pragma once
// The recommendation filter of the plant search: which catalogue plants suit a garden whose site
// a search filter carries (as SearchFilterCubit::applyGardenSettings stores it: the first value
// of the pH and frost ranges is the garden's point). Unlike the catalogue query it reads only
// five fields: pH, hardiness zone (as a climate band), soil types and lime/stone codes.
#include <string>
#include <vector>

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/entities/search_filter_plants.h"

namespace grv {

// The catalogue's climate letters for a hardiness zone: "RM" up to 6, "MW" up to 8, "WS" up to
// 10, "ST" above 10 and for a value that is not a number.
std::string climateBandForZone(double zone);

class RecommendationFilter {
 public:
  explicit RecommendationFilter(const SearchFilterPlants& filter);
  bool accepts(const Plant& plant) const;
  // "Garden filter -> ph: <p>, frost: <z>, climateBand: <B>, soil: [...], lime: [...]"
  std::string describe() const;

 private:
  double ph_;
  double zone_;
  std::string band_;
  std::vector<std::string> soil_;
  std::vector<std::string> lime_;
};

// Keeps the plants the filter accepts, in their order.
void applyRecommendationFilter(std::vector<Plant>& plants, const SearchFilterPlants& filter);

}  // namespace grv
