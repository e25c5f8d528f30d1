#pragma once
// Which raster tiles draw the base map of a map style.
//
// MapLayersHelper::getTileLayers gives one tile layer configuration for the style:
//   standard    the OpenStreetMap standard tiles (with the given caching fetcher)
//   satellite   the commercial satellite tiles with the MAPBOX_API_KEY, else the public world
//               imagery; never cached (plain network fetching)
//   contour     the outdoor tiles with the THUNDERFOREST_API_KEY (never cached), else the
//               standard tiles
//   watercolor  the standard tiles through the watercolour wash
//   official    the official orthophoto of the region around `center` (WMS or XYZ), else satellite
// Every address is a setting (MapTokens): a style whose service has no usable address gets no
// layer at all (an empty list), so the map shows no base tiles rather than wrong ones.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/1_presentation/garden/g-planning/geodata/utils/official_imagery.h"
#include "app/3_domain/entities/lat_lng.h"
#include "platform/map/color_matrix.h"
#include "platform/map/tile_fetcher.h"
#include "platform/map/tile_source.h"

namespace grv {

// The base map style the user chooses, stored by name; index order as listed.
enum class MapStyle { standard, satellite, contour, watercolor, official };

// "standard", "satellite", ...
std::string_view toName(MapStyle style);
// The style of a stored name; none for an unknown one.
std::optional<MapStyle> mapStyleFromName(std::string_view name);

struct TileLayerConfig {
  std::string urlTemplate;  // "{z}", "{x}", "{y}" (and "{s}", "{r}"); empty for a WMS source
  std::string attribution;
  std::vector<std::string> subdomains;
  std::shared_ptr<map::TileFetcher> tileProvider;  // none: the map view's plain network fetcher
  int maxNativeZoom = 19;
  std::optional<map::ColorMatrix> colorFilter;
  std::optional<map::WmsOptions> wmsOptions;  // set for a WMS source
  std::optional<OfficialImagerySource> officialSource;
  bool retinaCapable = false;

  // Where the map view's tile layer fetches from.
  map::TileSource source() const;
};

class MapLayersHelper {
 public:
  static std::vector<TileLayerConfig> getTileLayers(MapStyle style, std::optional<LatLng> center = std::nullopt,
                                                    std::shared_ptr<map::TileFetcher> osmTileProvider = nullptr);
  // The satellite layer: commercial with a key (and its address), else the world imagery; none
  // when the chosen service has no address.
  static std::optional<TileLayerConfig> satelliteConfig(std::optional<std::string> mapboxKey);
};

}  // namespace grv
