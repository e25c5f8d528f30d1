#include "platform/map/tile_source.h"

#include <charconv>
#include <cmath>

#include "platform/map/geo.h"

namespace grv::map {

std::string TileCoord::toText() const {
  return std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y);
}

std::string wmsBaseUrl(const std::string& serviceUrl) {
  return serviceUrl + (serviceUrl.find('?') != std::string::npos ? "&" : "?");
}

namespace {

std::string percentEncoded(const std::string& value) {
  return QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
}

void replaceAllIn(std::string& text, std::string_view what, std::string_view with) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// The shortest text that reads back as the same number.
std::string shortestNumber(double v) {
  if (v == 0.0) v = 0.0;  // no "-0"
  char buffer[40];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}

}  // namespace

std::string wmsTileUrl(const WmsOptions& wms, const TileCoord& coord, bool highDensity) {
  std::string url = wms.baseUrl;
  url += "service=WMS&request=GetMap&layers=";
  for (std::size_t i = 0; i < wms.layers.size(); ++i) {
    if (i) url += ',';
    url += percentEncoded(wms.layers[i]);
  }
  url += "&styles=";
  for (std::size_t i = 0; i < wms.styles.size(); ++i) {
    if (i) url += ',';
    url += percentEncoded(wms.styles[i]);
  }
  url += "&format=" + percentEncoded(wms.format);
  const bool crsKey = wms.version >= "1.3";
  url += std::string(crsKey ? "&crs=" : "&srs=") + percentEncoded(wms.crs);
  url += "&version=" + percentEncoded(wms.version);
  url += std::string("&transparent=") + (wms.transparent ? "true" : "false");
  for (const auto& [key, value] : wms.extra) url += "&" + key + "=" + percentEncoded(value);
  const int size = highDensity ? 512 : 256;
  url += "&width=" + std::to_string(size) + "&height=" + std::to_string(size);
  const double tiles = std::exp2(coord.z);
  const QPointF northWest = unitToMercatorMetres(QPointF(coord.x / tiles, coord.y / tiles));
  const QPointF southEast = unitToMercatorMetres(QPointF((coord.x + 1) / tiles, (coord.y + 1) / tiles));
  url += "&bbox=" + shortestNumber(northWest.x()) + "," + shortestNumber(southEast.y()) + "," +
         shortestNumber(southEast.x()) + "," + shortestNumber(northWest.y());
  return url;
}

QUrl tileUrl(const TileSource& source, const TileCoord& coord, bool highDensity) {
  if (source.wms) return QUrl(QString::fromStdString(wmsTileUrl(*source.wms, coord, highDensity)));
  std::string url = source.urlTemplate;
  replaceAllIn(url, "{z}", std::to_string(coord.z));
  replaceAllIn(url, "{x}", std::to_string(coord.x));
  replaceAllIn(url, "{y}", std::to_string(coord.y));
  replaceAllIn(url, "{r}", highDensity ? "@2x" : "");
  if (!source.subdomains.empty()) {
    const auto count = static_cast<long long>(source.subdomains.size());
    const auto index = ((static_cast<long long>(coord.x) + coord.y) % count + count) % count;
    replaceAllIn(url, "{s}", source.subdomains[static_cast<std::size_t>(index)]);
  }
  return QUrl(QString::fromStdString(url));
}

std::string_view toText(TileError::Kind kind) {
  switch (kind) {
    case TileError::Kind::network: return "network";
    case TileError::Kind::timeout: return "timeout";
    case TileError::Kind::status: return "status";
    case TileError::Kind::decode: return "decode";
  }
  return "network";
}

}  // namespace grv::map
