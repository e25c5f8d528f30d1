#pragma once
// The start views of the maps on which a user first finds a garden (the boundary editor, the
// creation wizard): the centre and zoom that frame a country.
#include <optional>
#include <string_view>

#include "app/3_domain/entities/lat_lng.h"

namespace grv {

struct CountryMapView {
  LatLng center;
  double zoom = 4.0;

  // The code trimmed and upper-cased, looked up in the table of 37 countries ("DE": 51.16,
  // 10.45 at zoom 5.2, ...); any other code, and none, frames central Europe: 50.5, 9.0 at 4.0.
  static CountryMapView forCountry(std::optional<std::string_view> countryCode);
  static CountryMapView fallback() { return CountryMapView{LatLng{50.5, 9.0}, 4.0}; }

  bool operator==(const CountryMapView&) const = default;
};

}  // namespace grv
