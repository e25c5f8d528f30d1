#pragma once
// Places for an address text, and the postal code and country of a point, from the geocoder.
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/lat_lng.h"
#include "platform/async/task.h"

namespace grv {

struct AddressHit {
  std::string displayName;
  LatLng point;
};

struct ReverseAddress {
  std::optional<std::string> postalCode;
  std::optional<std::string> countryCode;
  bool isEmpty() const;
};

class GardenAddressSearch {
 public:
  static Task<std::vector<AddressHit>> search(std::string query);
  static Task<ReverseAddress> reverse(LatLng point);
};

}  // namespace grv
