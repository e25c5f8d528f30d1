#pragma once
// MapTokens: the keys of the map tile services, read from the configuration file loaded at
// start-up (assets/config/.env: MAPBOX_API_KEY, THUNDERFOREST_API_KEY, LINZ_API_KEY). A key
// that is missing or empty counts as not configured, and every key is missing while the file
// is not loaded; callers then fall back (the outdoor map to the OpenStreetMap tiles).
#include <map>
#include <optional>
#include <string>

namespace grv {

class MapTokens {
 public:
  static constexpr const char* kThunderforestOutdoors = "https://tile.thunderforest.com/outdoors/{z}/{x}/{y}.png";
  static constexpr const char* kOpenStreetMapStandard = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";

  // Takes the configuration's keys (a file that could not be read: call unload()).
  static void load(std::map<std::string, std::string> config);
  // Reads a .env file; false (and not loaded) when it cannot be read.
  static bool loadFile(const std::string& path);
  static void unload();
  static bool isLoaded();

  static std::optional<std::string> mapbox();
  static std::optional<std::string> linz();
  static bool hasLinz();
  static bool linzVectorAvailable();
  static bool thunderforestEnabled();
  static std::string outdoorTileUrl();
  static std::string outdoorCopyright();

 private:
  static std::optional<std::string> pick(const std::string& key);
};

}  // namespace grv
