#include "app/1_presentation/garden/g-planning/geodata/utils/country_map_view.h"

#include <string>

#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {

struct CountryStartView {
  std::string_view code;
  double latitude;
  double longitude;
  double zoom;
};

constexpr CountryStartView kCountryStartViews[] = {
    {"DE", 51.16, 10.45, 5.2}, {"AT", 47.6, 14.1, 6.3},   {"CH", 46.8, 8.23, 6.8},   {"NL", 52.13, 5.29, 6.8},
    {"BE", 50.64, 4.66, 7.0},  {"LU", 49.81, 6.13, 8.5},  {"FR", 46.6, 2.5, 5.2},    {"IT", 42.5, 12.5, 5.2},
    {"ES", 40.2, -3.7, 5.3},   {"PT", 39.5, -8.0, 6.0},   {"GB", 54.0, -2.5, 5.2},   {"IE", 53.2, -8.0, 6.2},
    {"DK", 56.0, 10.0, 6.3},   {"SE", 62.0, 15.0, 4.2},   {"NO", 64.5, 12.0, 4.0},   {"FI", 64.0, 26.0, 4.3},
    {"PL", 52.0, 19.1, 5.5},   {"CZ", 49.8, 15.5, 6.3},   {"SK", 48.7, 19.5, 6.5},   {"HU", 47.16, 19.5, 6.5},
    {"RO", 45.9, 24.9, 5.8},   {"GR", 39.0, 22.0, 5.8},   {"UA", 48.4, 31.2, 5.0},   {"TR", 39.0, 35.2, 5.2},
    {"RU", 61.5, 90.0, 2.5},   {"US", 39.5, -98.4, 3.4},  {"CA", 58.0, -100.0, 3.0}, {"MX", 23.6, -102.5, 4.3},
    {"BR", -14.2, -51.9, 3.3}, {"AR", -38.4, -63.6, 3.3}, {"JP", 36.2, 138.3, 4.8},  {"KR", 36.5, 127.8, 6.3},
    {"CN", 35.9, 104.2, 3.4},  {"IN", 22.0, 79.0, 4.0},   {"AU", -25.3, 133.8, 3.4}, {"NZ", -41.0, 173.0, 4.8},
    {"ZA", -29.0, 24.0, 4.8},
};

}  // namespace

CountryMapView CountryMapView::forCountry(std::optional<std::string_view> countryCode) {
  if (!countryCode) return fallback();
  const std::string code = text::upper(text::trim(*countryCode));
  for (const auto& view : kCountryStartViews) {
    if (view.code == code) return CountryMapView{LatLng{view.latitude, view.longitude}, view.zoom};
  }
  return fallback();
}

}  // namespace grv
