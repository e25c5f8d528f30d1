#pragma once
// GetRecommendedPlantsEvent: asks the plant search state holder for the plants recommended for a
// garden (whose settings the search filter holder carries) or, without a holder, for
// recommendations without a garden.
#include <memory>
#include <string>
#include <variant>

namespace grv {

// What the request carries of the app-wide plant search filter holder (a state holder of the
// application layer, which derives from this): the holder itself, compared by identity.
class SearchFilterHolder {
 public:
  virtual ~SearchFilterHolder() = default;
};

struct GetRecommendedPlantsEvent {
  std::shared_ptr<const SearchFilterHolder> filter;  // none: recommendations without a garden

  // What equality compares: the holder, or the text "browse_no_filter" when there is none.
  using EqualityKey = std::variant<const SearchFilterHolder*, std::string>;
  EqualityKey equalityKey() const {
    if (filter) return filter.get();
    return std::string("browse_no_filter");
  }
  bool operator==(const GetRecommendedPlantsEvent& other) const { return equalityKey() == other.equalityKey(); }
};

}  // namespace grv
