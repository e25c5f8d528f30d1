#pragma once
// MapTokens: the keys and the addresses of the map services, read from the configuration file
// loaded at start-up (assets/config/.env).
//
// Keys: MAPBOX_API_KEY, THUNDERFOREST_API_KEY, LINZ_API_KEY. A key that is missing or empty
// counts as not configured, and every key is missing while the file is not loaded.
//
// Addresses (scheme and host, optionally a path prefix; the services' paths are added here):
//   OSM_TILE_URL        the OpenStreetMap standard tiles
//   OUTDOOR_TILE_URL    the outdoor tiles with contour lines (keyed: THUNDERFOREST_API_KEY)
//   WORLD_IMAGERY_URL   the public world imagery tiles (satellite without a commercial key)
//   MAPBOX_URL          the commercial service: satellite and terrain-RGB tiles (MAPBOX_API_KEY)
//   TERRAIN_TILE_URL    the open terrain dataset (Terrarium tiles)
//   OFFICIAL_IMAGERY_<REGION>_URL, e.g. OFFICIAL_IMAGERY_DE_BW_URL: a region's orthophoto service
//   GEOCODER_URL        the place search and the place of a point (GardenAddressSearch)
//   GEODATA_SERVER_URL  the site rasters' values images and tiles not kept as files
// The folder of the site rasters' values images, GEODATA_RASTER_DIR, is read with pick().
// An address that is missing or empty leaves its layer out. One that is not an http or https
// address with a host, or that carries a query or fragment, leaves the layer out too and is
// logged once as a warning naming the setting (never its value). A keyed service is used only
// when both its key and its address are set.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace grv {

class MapTokens {
 public:
  static constexpr const char* kStandardTilesSetting = "OSM_TILE_URL";
  static constexpr const char* kOutdoorTilesSetting = "OUTDOOR_TILE_URL";
  static constexpr const char* kWorldImagerySetting = "WORLD_IMAGERY_URL";
  static constexpr const char* kMapboxSetting = "MAPBOX_URL";
  static constexpr const char* kTerrainDatasetSetting = "TERRAIN_TILE_URL";
  static constexpr const char* kGeocoderSetting = "GEOCODER_URL";
  static constexpr const char* kGeodataServerSetting = "GEODATA_SERVER_URL";
  static constexpr const char* kGeoRasterFolderSetting = "GEODATA_RASTER_DIR";

  static constexpr const char* kStandardTilePath = "/{z}/{x}/{y}.png";
  static constexpr const char* kOutdoorTilePath = "/outdoors/{z}/{x}/{y}.png";
  static constexpr const char* kWorldImageryTilePath = "/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}@2x";
  static constexpr const char* kMapboxSatelliteTilePath = "/styles/v1/mapbox/satellite-v9/tiles/256/{z}/{x}/{y}@2x";

  // Takes the configuration's values (a file that could not be read: call unload()).
  static void load(std::map<std::string, std::string> config);
  // Reads a .env file; false (and not loaded) when it cannot be read.
  static bool loadFile(const std::string& path);
  static void unload();
  static bool isLoaded();

  static std::optional<std::string> mapbox();
  static std::optional<std::string> linz();
  static bool hasLinz();
  static bool linzVectorAvailable();
  // The outdoor key and the outdoor address are both set.
  static bool thunderforestEnabled();
  // With the outdoor service: its template with the key as "apikey"; otherwise the standard
  // template; none when neither service has an address.
  static std::optional<std::string> outdoorTileUrl();
  static std::string outdoorCopyright();

  // The standard OpenStreetMap tile template, or none without its address.
  static std::optional<std::string> standardTileUrl();
  // The world imagery tile template (row before column, double density), or none.
  static std::optional<std::string> worldImageryTileUrl();
  // The commercial satellite template with the key (by default the configured one) as
  // "access_token", or none without a key or without the address.
  static std::optional<std::string> mapboxSatelliteTileUrl(std::optional<std::string> key = mapbox());

  // The usable base address of a setting (trailing "/" removed), or none (see above).
  static std::optional<std::string> address(std::string_view setting);
  // "OFFICIAL_IMAGERY_DE_BW_URL" for "de-bw".
  static std::string officialImagerySetting(std::string_view regionId);
  static std::optional<std::string> officialImageryAddress(std::string_view regionId);

  // The value stored under a key, or none when the file is not loaded or the value is missing
  // or empty.
  static std::optional<std::string> pick(const std::string& key);
};

}  // namespace grv
