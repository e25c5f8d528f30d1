// stand-in: the geocoder comes with the address search's own work; until then nothing is found.
#include "app/1_presentation/garden/garden_creation_v2/garden_address_search.h"

namespace grv {

bool ReverseAddress::isEmpty() const { return !postalCode && !countryCode; }

Task<std::vector<AddressHit>> GardenAddressSearch::search(std::string) { co_return std::vector<AddressHit>(); }

Task<ReverseAddress> GardenAddressSearch::reverse(LatLng) { co_return ReverseAddress(); }

}  // namespace grv
