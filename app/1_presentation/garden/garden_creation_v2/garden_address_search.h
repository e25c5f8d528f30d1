#pragma once
// GardenAddressSearch: places for an address text, and the postal code and country of a point,
// from the OpenStreetMap geocoder whose address is the setting GEOCODER_URL
// ("assets/config/.env"). GET "/search" (q, format=json, limit=5) and "/reverse" (lat, lon,
// format=json, addressdetails=1, zoom=18), each with the User-Agent "Grovanthel-App" and a
// time-out of 10 s.
//
// Never fails: a bad status, a time-out, a network error or an unreadable answer is logged and
// answered with the empty result, which is not cached, so the next call asks again. Successful
// answers are kept for the process: searches by the trimmed text (exact, case-sensitive; an
// empty list too), reverse lookups by the point rounded to 4 decimals ("52.5200,13.4050"). A
// text under 3 characters after trimming sends nothing. Without a geocoder address nothing is
// sent and the answers are empty.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/lat_lng.h"
#include "platform/async/task.h"

namespace grv {

class HttpClient;

struct AddressHit {
  std::string displayName;
  LatLng point;
  bool operator==(const AddressHit&) const = default;
};

struct ReverseAddress {
  std::optional<std::string> postalCode;
  std::optional<std::string> countryCode;  // upper case
  bool isEmpty() const { return !postalCode && !countryCode; }
  bool operator==(const ReverseAddress&) const = default;
};

class GardenAddressSearch {
 public:
  static constexpr const char* kUserAgent = "Grovanthel-App";

  static Task<std::vector<AddressHit>> search(std::string query);
  static Task<ReverseAddress> reverse(LatLng point);

  // The geocoder's base address in force (the setting, or a test's), none when not set.
  static std::optional<std::string> geocoderAddress();
  // "<lat with 4 decimals>,<lng with 4 decimals>"
  static std::string reverseKey(LatLng point);

  // Tests: this address and client instead of the setting and the process client (none: back
  // to those); the caches are emptied either way.
  struct TestSetup {
    std::optional<std::string> address;
    std::shared_ptr<HttpClient> http;
  };
  static void setForTesting(std::optional<TestSetup> setup);
};

}  // namespace grv
