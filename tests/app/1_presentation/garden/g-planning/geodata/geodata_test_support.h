#pragma once
// Map settings for the geodata tests: every official region's address set to a test host, the
// rest as a test chooses; the settings are unloaded again at the end.
#include <map>
#include <string>

#include "app/1_presentation/garden/g-planning/geodata/utils/official_imagery.h"
#include "app/core/services/map_tokens.h"

namespace grv::geodatatest {

// "https://de-bw.test" for every region of the imagery table.
inline std::map<std::string, std::string> officialAddresses() {
  std::map<std::string, std::string> values;
  for (const auto& id : OfficialImagery::regionIds())
    values[MapTokens::officialImagerySetting(id)] = "https://" + id + ".test";
  return values;
}

class MapSettings {
 public:
  explicit MapSettings(std::map<std::string, std::string> values) { MapTokens::load(std::move(values)); }
  ~MapSettings() { MapTokens::unload(); }
  MapSettings(const MapSettings&) = delete;
  MapSettings& operator=(const MapSettings&) = delete;
};

}  // namespace grv::geodatatest
