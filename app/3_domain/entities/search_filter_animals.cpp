#include "app/3_domain/entities/search_filter_animals.h"

#include <algorithm>
#include <cmath>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/animal.h"
#include "app/3_domain/entities/value_hash.h"
#include "platform/text/letter_case.h"

namespace grv {

namespace {

template <class T>
bool withinAnimalLimit(const std::optional<T>& limit, const std::optional<T>& value) {
  return !limit || !value || *value <= *limit;
}

bool animalListHolds(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

SearchFilterAnimals SearchFilterAnimals::copyWith(const SearchFilterAnimalsPatch& patch) const {
  SearchFilterAnimals next = *this;
  if (patch.name) next.name = *patch.name;
  if (patch.animalTypes) next.animalTypes = *patch.animalTypes;
  if (patch.productTypes) next.productTypes = *patch.productTypes;
  if (patch.minOverallRating) next.minOverallRating = *patch.minOverallRating;
  if (patch.maxRangeSize) next.maxRangeSize = *patch.maxRangeSize;
  if (patch.maxStableSize) next.maxStableSize = *patch.maxStableSize;
  if (patch.maxLaborMinutes) next.maxLaborMinutes = *patch.maxLaborMinutes;
  if (patch.maxFeedCost) next.maxFeedCost = *patch.maxFeedCost;
  return next;
}

bool SearchFilterAnimals::matches(const Animal& animal) const { return AnimalMatcher(*this)(animal); }

std::size_t SearchFilterAnimals::hash() const {
  return hashValues(name, animalTypes, productTypes, maxRangeSize, maxStableSize, maxLaborMinutes, maxFeedCost,
                    minOverallRating);
}

AnimalMatcher::AnimalMatcher(const SearchFilterAnimals& filter)
    : filter_(filter), text_(unicodeLower(text::trim(filter.name))) {}

bool AnimalMatcher::operator()(const Animal& animal) const {
  if (!text_.empty()) {
    const std::string haystack =
        unicodeLower(animal.name_common + " " + animal.name_latin + " " + animal.subtitle_common.value_or(""));
    if (haystack.find(text_) == std::string::npos) return false;
  }
  if (!filter_.animalTypes.empty() && !animalListHolds(filter_.animalTypes, animal.animal_type)) return false;
  if (!filter_.productTypes.empty()) {
    const bool any = std::any_of(animal.products.begin(), animal.products.end(),
                                 [&](const AnimalProduct& p) { return animalListHolds(filter_.productTypes, p.type); });
    if (!any) return false;
  }
  if (!withinAnimalLimit(filter_.maxRangeSize, animal.range_size_m2)) return false;
  if (!withinAnimalLimit(filter_.maxStableSize, animal.stable_size_m2)) return false;
  if (!withinAnimalLimit(filter_.maxLaborMinutes, animal.labor_minutes_per_year)) return false;
  if (!withinAnimalLimit(filter_.maxFeedCost, animal.feed_cost_per_year)) return false;
  if (filter_.minOverallRating > 0) {
    // Cut to a whole number; none, or a value that is not a finite number, counts as 0.
    const double raw = animal.overall_rating_zd.value_or(0.0);
    const std::int64_t rating = std::isfinite(raw) && std::abs(raw) < 9.0e18 ? static_cast<std::int64_t>(raw) : 0;
    if (rating < filter_.minOverallRating) return false;
  }
  return true;
}

}  // namespace grv
