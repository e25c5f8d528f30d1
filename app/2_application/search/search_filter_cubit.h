#pragma once
// SearchFilterCubit: the app-wide plant search filter. Search forms change it, the assistant
// search replaces it, garden pages pre-fill its four site fields (pH, frost zone, soil types,
// lime/stone codes) from a garden. It also remembers whether the user really searched since the
// last pre-fill (the search intent), which the plant page consumes to credit the roadmap.
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/get_recommended_plants_event.h"
#include "app/3_domain/entities/search_filter_plants.h"
#include "platform/state/cubit.h"

namespace grv {

class SearchFilterCubit : public Cubit<SearchFilterPlants>, public SearchFilterHolder {
 public:
  SearchFilterCubit() : Cubit(SearchFilterPlants::init()) {}

  // A filter that differs from the current one sets the search intent.
  void filterChanged(SearchFilterPlants filter);
  // pH (p, p) with p the garden's pH or 7; its soil type; its stone and lime conditions in its
  // order; frost (z, z) with z its hardiness zone or 6. Clears the search intent.
  void applyGardenSettings(const Garden& garden);
  // The four site fields back to the default filter's; clears the search intent.
  void clearGardenSettings();
  // The whole default filter; clears the search intent.
  void resetFilter();
  // The search intent, cleared.
  bool consumeSearchIntent();

 private:
  bool searchIntent_ = false;
};

}  // namespace grv
