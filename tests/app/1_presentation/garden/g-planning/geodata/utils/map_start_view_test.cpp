// Where the maps on which a garden is found start: a safe centre and the country's view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/1_presentation/garden/g-planning/geodata/utils/country_map_view.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/safe_map_camera.h"

namespace grv {
namespace {

TEST(SafeInitialCenter, AnUnusableCentreTakesTheFallbackAndAnUnusableFallbackTheFixedOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::optional<LatLng> centre;
    LatLng fallback;
    LatLng expected;
  };
  const Case cases[] = {
      {std::nullopt, kSafeFallbackCenter, LatLng{51.0, 10.0}},
      {std::nullopt, LatLng{50.0, 10.0}, LatLng{50.0, 10.0}},
      {LatLng{90.0, -180.0}, kSafeFallbackCenter, LatLng{90.0, -180.0}},
      {LatLng{90.0001, 0.0}, LatLng{50.0, 10.0}, LatLng{50.0, 10.0}},
      {LatLng{0.0, 180.5}, kSafeFallbackCenter, LatLng{51.0, 10.0}},
      {LatLng{nan, 1.0}, LatLng{inf, 0.0}, LatLng{51.0, 10.0}},
  };
  for (const Case& c : cases) {
    const LatLng got = safeInitialCenter(c.centre, c.fallback);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(CountryMapView, TheTableFramesKnownCountriesAndCentralEuropeOtherwise) {
  EXPECT_EQ(CountryMapView::forCountry("DE"), (CountryMapView{LatLng{51.16, 10.45}, 5.2}));
  EXPECT_EQ(CountryMapView::forCountry(" nz "), (CountryMapView{LatLng{-41.0, 173.0}, 4.8}));
  EXPECT_EQ(CountryMapView::forCountry("US"), (CountryMapView{LatLng{39.5, -98.4}, 3.4}));
  EXPECT_EQ(CountryMapView::forCountry("XX"), (CountryMapView{LatLng{50.5, 9.0}, 4.0}));
  EXPECT_EQ(CountryMapView::forCountry(""), CountryMapView::fallback());
  EXPECT_EQ(CountryMapView::forCountry(std::nullopt), CountryMapView::fallback());
}

}  // namespace
}  // namespace grv
