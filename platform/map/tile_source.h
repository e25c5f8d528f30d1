#pragma once
// Tile addresses: which tile (TileCoord), where it comes from (TileSource: an XYZ template or a
// WMS 1.3.0 GetMap service in EPSG:3857), and what went wrong with one (TileError).
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QUrl>

namespace grv::map {

// A tile of the Web Mercator grid: zoom z, column x (west to east), row y (north to south).
struct TileCoord {
  int z = 0;
  int x = 0;
  int y = 0;
  auto operator<=>(const TileCoord&) const = default;
  // "z/x/y"
  std::string toText() const;
};

// The settings of a WMS 1.3.0 GetMap source. `baseUrl` ends with "?" or "&" (see wmsBaseUrl);
// the parameters follow it directly.
struct WmsOptions {
  std::string baseUrl;
  std::vector<std::string> layers;
  std::vector<std::string> styles;                         // joined by ","; usually empty
  std::string format = "image/png";
  std::string crs = "EPSG:3857";
  std::string version = "1.3.0";
  bool transparent = false;
  std::vector<std::pair<std::string, std::string>> extra;  // more parameters, in this order
  bool operator==(const WmsOptions&) const = default;
};

// A service address as a WMS base: followed by "&" when it already holds a "?", else by "?".
std::string wmsBaseUrl(const std::string& serviceUrl);

// Where the tiles of a layer come from: a template with "{z}", "{x}" and "{y}" (in any order),
// "{s}" (one of `subdomains`, chosen by (x + y) mod their count) and "{r}" ("@2x" in high
// density, else nothing); or, when `wms` is set, a GetMap request per tile.
struct TileSource {
  std::string urlTemplate;
  std::vector<std::string> subdomains;
  std::optional<WmsOptions> wms;
  bool operator==(const TileSource&) const = default;
};

// The address of a tile. High density: "{r}" becomes "@2x" and a WMS tile is asked for at
// 512 x 512 pixels.
QUrl tileUrl(const TileSource& source, const TileCoord& coord, bool highDensity);

// The GetMap address of a tile: the base, "service=WMS", then "&request=GetMap", "&layers=",
// "&styles=", "&format=", "&crs=" (or "&srs=" before version 1.3), "&version=",
// "&transparent=", each extra parameter, "&width=", "&height=" and "&bbox=" with west, south,
// east and north of the tile in Web Mercator metres. Values are percent-encoded.
std::string wmsTileUrl(const WmsOptions& wms, const TileCoord& coord, bool highDensity);

// A tile that could not be shown.
struct TileError {
  enum class Kind {
    network,  // no answer: refused, unreachable, cut short
    timeout,  // no answer in time
    status,   // an answer other than 200
    decode,   // an answer that is no image this view can show (garbage, truncated, too large)
  };
  Kind kind = Kind::network;
  TileCoord coord;
  std::string url;  // without query and fragment: it may hold keys
  int status = 0;   // the HTTP status for Kind::status
  std::string message;
};

// "network", "timeout", "status", "decode"
std::string_view toText(TileError::Kind kind);

}  // namespace grv::map
