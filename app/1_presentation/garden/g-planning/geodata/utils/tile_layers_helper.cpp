#include "app/1_presentation/garden/g-planning/geodata/utils/tile_layers_helper.h"

#include "app/1_presentation/garden/g-planning/geodata/utils/map_tile_cache.h"
#include "app/1_presentation/garden/g-planning/geodata/watercolor/watercolor_style.h"
#include "app/core/services/map_tokens.h"

namespace grv {

namespace {

const std::vector<std::string> kGeneralSubdomains{"a", "b", "c"};

std::optional<TileLayerConfig> standardTiles(std::shared_ptr<map::TileFetcher> osmTileProvider) {
  auto url = MapTokens::standardTileUrl();
  if (!url) return std::nullopt;
  TileLayerConfig config;
  config.urlTemplate = *url;
  config.attribution = "© OpenStreetMap contributors";
  config.subdomains = kGeneralSubdomains;
  config.tileProvider = std::move(osmTileProvider);
  config.maxNativeZoom = 19;
  config.retinaCapable = true;
  return config;
}

std::optional<TileLayerConfig> contourTiles(std::shared_ptr<map::TileFetcher> osmTileProvider) {
  auto url = MapTokens::outdoorTileUrl();
  if (!url) return std::nullopt;
  TileLayerConfig config;
  config.urlTemplate = *url;
  config.attribution = MapTokens::outdoorCopyright();
  config.subdomains = kGeneralSubdomains;
  if (MapTokens::thunderforestEnabled()) {
    config.tileProvider = MapTileCache::networkFetcher();  // keyed tiles are never cached
    config.maxNativeZoom = 22;
  } else {
    config.tileProvider = std::move(osmTileProvider);
    config.maxNativeZoom = 19;
  }
  config.retinaCapable = true;
  return config;
}

std::vector<std::string> splitLayers(const std::string& layers) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const auto comma = layers.find(',', start);
    out.push_back(layers.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

std::optional<TileLayerConfig> officialTiles(std::optional<LatLng> center,
                                             std::shared_ptr<map::TileFetcher> osmTileProvider) {
  const auto source = OfficialImagery::forPoint(center);
  if (!source) return MapLayersHelper::satelliteConfig(MapTokens::mapbox());
  TileLayerConfig config;
  config.attribution = source->attributionFor();
  config.tileProvider = std::move(osmTileProvider);
  config.maxNativeZoom = source->maxNativeZoom;
  if (source->kind == OfficialImageryKind::xyz) {
    config.urlTemplate = source->url;
  } else {
    map::WmsOptions wms;
    wms.baseUrl = map::wmsBaseUrl(source->url);
    wms.layers = splitLayers(source->layers.value_or(""));
    wms.version = source->version;
    wms.transparent = false;
    wms.extra = source->extra;
    config.wmsOptions = std::move(wms);
  }
  config.officialSource = source;
  config.retinaCapable = true;
  return config;
}

}  // namespace

std::string_view toName(MapStyle style) {
  switch (style) {
    case MapStyle::standard: return "standard";
    case MapStyle::satellite: return "satellite";
    case MapStyle::contour: return "contour";
    case MapStyle::watercolor: return "watercolor";
    case MapStyle::official: return "official";
  }
  return "standard";
}

std::optional<MapStyle> mapStyleFromName(std::string_view name) {
  for (auto style : {MapStyle::standard, MapStyle::satellite, MapStyle::contour, MapStyle::watercolor,
                     MapStyle::official})
    if (toName(style) == name) return style;
  return std::nullopt;
}

map::TileSource TileLayerConfig::source() const {
  map::TileSource source;
  source.urlTemplate = urlTemplate;
  source.subdomains = subdomains;
  source.wms = wmsOptions;
  return source;
}

std::optional<TileLayerConfig> MapLayersHelper::satelliteConfig(std::optional<std::string> mapboxKey) {
  TileLayerConfig config;
  if (auto url = MapTokens::mapboxSatelliteTileUrl(mapboxKey)) {
    config.urlTemplate = *url;
    config.attribution = "© Mapbox, DigitalGlobe";
    config.maxNativeZoom = 22;
  } else if (auto world = MapTokens::worldImageryTileUrl()) {
    config.urlTemplate = *world;
    config.attribution = "© Esri, DigitalGlobe, Earthstar Geographics";
    config.maxNativeZoom = 19;
  } else {
    return std::nullopt;
  }
  config.subdomains = kGeneralSubdomains;
  config.retinaCapable = false;  // the tiles are asked for at double density already
  return config;
}

std::vector<TileLayerConfig> MapLayersHelper::getTileLayers(MapStyle style, std::optional<LatLng> center,
                                                            std::shared_ptr<map::TileFetcher> osmTileProvider) {
  std::optional<TileLayerConfig> config;
  switch (style) {
    case MapStyle::standard: config = standardTiles(std::move(osmTileProvider)); break;
    case MapStyle::satellite: config = satelliteConfig(MapTokens::mapbox()); break;
    case MapStyle::contour: config = contourTiles(std::move(osmTileProvider)); break;
    case MapStyle::watercolor:
      config = standardTiles(std::move(osmTileProvider));
      if (config) config->colorFilter = WatercolorStyle::tileFilter();
      break;
    case MapStyle::official: config = officialTiles(center, std::move(osmTileProvider)); break;
  }
  if (!config) return {};
  return {std::move(*config)};
}

}  // namespace grv
