#include "app/1_presentation/garden/g-planning/geodata/utils/official_imagery.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>

#include "app/1_presentation/garden/g-planning/geodata/utils/region_border_table.h"
#include "app/core/services/map_tokens.h"
#include "platform/time/date_time.h"

namespace grv {

namespace {

// One entry of the imagery table without its address: the address is a setting.
struct OfficialImageryEntry {
  const char* id;
  const char* name;
  OfficialImageryKind kind;
  const char* path;    // wms: the service path; xyz: the tile template's path
  const char* layers;  // nullptr for xyz
  const char* extraKey;
  const char* extraValue;
  const char* attribution;
  int resolutionCm;
  int maxNativeZoom;
};

constexpr OfficialImageryKind kWms = OfficialImageryKind::wms;
constexpr OfficialImageryKind kXyz = OfficialImageryKind::xyz;

// Search order matters: Berlin precedes Brandenburg. Saarland has no entry.
constexpr OfficialImageryEntry kOfficialImageryTable[] = {
    {"de-bw", "Baden-Württemberg", kWms, "/owsproxy/ows/WMS_LGL-BW_ATKIS_DOP_20_C", "IMAGES_DOP_20_RGB", nullptr,
     nullptr, "© LGL-BW ({year}), dl-de/by-2-0", 20, 20},
    {"de-by", "Bayern", kWms, "/od/wms/dop/v1/dop20", "by_dop20c", nullptr, nullptr,
     "© Bayerische Vermessungsverwaltung, CC BY 4.0", 20, 20},
    {"de-be", "Berlin", kWms, "/mapproxy/dop20c_sentinel/service/wms", "dop_brandenburg", nullptr, nullptr,
     "© GeoBasis-DE/LGB, dl-de/by-2-0", 20, 20},
    {"de-bb", "Brandenburg", kWms, "/mapproxy/dop20c_sentinel/service/wms", "dop_brandenburg", nullptr, nullptr,
     "© GeoBasis-DE/LGB, dl-de/by-2-0", 20, 20},
    {"de-hb", "Bremen", kWms, "/wms_dop10_2023", "DOP10_2023_HB,DOP10_2023_BHV", nullptr, nullptr,
     "© Landesamt GeoInformation Bremen, CC BY 4.0", 10, 21},
    {"de-hh", "Hamburg", kWms, "/wms_dop_zeitreihe_unbelaubt", "dop_zeitreihe_unbelaubt", "TIME", "2021",
     "© Freie und Hansestadt Hamburg (LGV), dl-de/by-2-0, Bildflug 2021", 20, 20},
    {"de-he", "Hessen", kWms, "/cgi-bin/lika-services/ogc-free-images.ows", "he_dop20_rgb", nullptr, nullptr,
     "© HVBG Hessen", 20, 20},
    {"de-mv", "Mecklenburg-Vorpommern", kWms, "/dienste/adv_dop", "mv_dop", nullptr, nullptr,
     "© GeoBasis-DE/M-V ({year})", 20, 20},
    {"de-ni", "Niedersachsen", kWms, "/doorman/noauth/dop_wms", "ni_dop20", nullptr, nullptr,
     "© LGLN ({year}), CC BY 4.0", 20, 20},
    {"de-nw", "Nordrhein-Westfalen", kWms, "/geobasis/wms_nw_dop", "nw_dop_rgb", nullptr, nullptr,
     "© Geobasis NRW, dl-de/zero-2-0", 10, 21},
    {"de-rp", "Rheinland-Pfalz", kWms, "/wms/rp_dop20.fcgi", "rp_dop20", nullptr, nullptr,
     "© GeoBasis-DE/LVermGeoRP ({year}), dl-de/by-2-0", 20, 20},
    {"de-sn", "Sachsen", kWms, "/wms_geosn_dop-rgb/guest", "sn_dop_020", nullptr, nullptr,
     "Quelle: GeoSN, dl-de/by-2-0", 20, 20},
    {"de-st", "Sachsen-Anhalt", kWms, "/wss/service/ST_LVermGeo_DOP_WMS_OpenData/guest", "lsa_lvermgeo_dop20_2",
     nullptr, nullptr, "© GeoBasis-DE/LVermGeo LSA, dl-de/by-2-0", 20, 20},
    {"de-sh", "Schleswig-Holstein", kWms, "/WMS_SH_DOP20col_OpenGBD", "sh_dop20_rgb", nullptr, nullptr,
     "© GeoBasis-DE/LVermGeo SH/CC BY 4.0", 20, 20},
    {"de-th", "Thüringen", kWms, "/geoproxy/services/DOP", "th_dop", nullptr, nullptr, "© GDI-Th, dl-de/by-2-0",
     20, 20},
    // Row before column in this template.
    {"at", "Österreich", kXyz, "/basemap/bmaporthofoto30cm/normal/google3857/{z}/{y}/{x}.jpeg", nullptr, nullptr,
     nullptr, "Datenquelle: basemap.at, CC BY 4.0", 30, 19},
    {"ch", "Schweiz", kXyz, "/1.0.0/ch.swisstopo.swissimage/default/current/3857/{z}/{x}/{y}.jpeg", nullptr,
     nullptr, nullptr, "© swisstopo", 10, 20},
};

OfficialImagerySource sourceOf(const OfficialImageryEntry& e, const std::string& address) {
  OfficialImagerySource s;
  s.id = e.id;
  s.name = e.name;
  s.kind = e.kind;
  s.url = address + e.path;
  if (e.layers) s.layers = e.layers;
  if (e.extraKey) s.extra.emplace_back(e.extraKey, e.extraValue);
  s.attribution = e.attribution;
  s.resolutionCm = e.resolutionCm;
  s.maxNativeZoom = e.maxNativeZoom;
  return s;
}

std::optional<double> parseRingNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Even-odd ray cast with x = longitude, y = latitude.
bool rayCast(const std::vector<double>& ring, double lon, double lat) {
  bool inside = false;
  const std::size_t n = ring.size() / 2;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = ring[2 * i], yi = ring[2 * i + 1];
    const double xj = ring[2 * j], yj = ring[2 * j + 1];
    if ((yi > lat) != (yj > lat)) {
      const double xCross = (xj - xi) * (lat - yi) / (yj - yi) + xi;
      if (lon < xCross) inside = !inside;
    }
  }
  return inside;
}

struct RegionBorderCache {
  std::mutex mutex;
  std::map<std::string, OfficialRegionBorders> borders;  // node-based: references stay valid
};

RegionBorderCache& regionBorderCache() {
  static RegionBorderCache cache;
  return cache;
}

}  // namespace

std::string OfficialImagerySource::attributionFor() const {
  static constexpr std::string_view kYear = "{year}";
  const std::string year = std::to_string(DateTime::now().toLocal().year());
  std::string out = attribution;
  for (auto at = out.find(kYear); at != std::string::npos; at = out.find(kYear, at + year.size()))
    out.replace(at, kYear.size(), year);
  return out;
}

std::string OfficialImagerySource::toString() const { return "OfficialImagerySource(" + id + ")"; }

std::vector<std::string> OfficialImagery::regionIds() {
  std::vector<std::string> ids;
  for (const auto& e : kOfficialImageryTable) ids.emplace_back(e.id);
  return ids;
}

std::vector<OfficialImagerySource> OfficialImagery::sources() {
  std::vector<OfficialImagerySource> out;
  for (const auto& e : kOfficialImageryTable)
    if (auto address = MapTokens::officialImageryAddress(e.id)) out.push_back(sourceOf(e, *address));
  return out;
}

std::optional<OfficialImagerySource> OfficialImagery::forPoint(std::optional<LatLng> point) {
  if (!point || !std::isfinite(point->latitude) || !std::isfinite(point->longitude)) return std::nullopt;
  for (const auto& e : kOfficialImageryTable) {
    auto address = MapTokens::officialImageryAddress(e.id);
    if (address && OfficialRegionBorders::contains(e.id, *point)) return sourceOf(e, *address);
  }
  return std::nullopt;
}

bool OfficialImagery::isAvailableAt(std::optional<LatLng> point) { return forPoint(point).has_value(); }

OfficialRegionBorders OfficialRegionBorders::parse(const std::vector<std::string>& ringTexts) {
  OfficialRegionBorders out;
  for (const auto& text : ringTexts) {
    std::vector<double> ring;
    std::array<double, 4> box{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    std::string_view rest(text);
    while (!rest.empty()) {
      const auto semicolon = rest.find(';');
      const std::string_view part = rest.substr(0, semicolon);
      rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
      const auto comma = part.find(',');
      if (comma == std::string_view::npos) continue;
      const auto lon = parseRingNumber(part.substr(0, comma));
      const auto lat = parseRingNumber(part.substr(comma + 1));
      if (!lon || !lat) continue;
      ring.push_back(*lon);
      ring.push_back(*lat);
      box = {std::min(box[0], *lon), std::min(box[1], *lat), std::max(box[2], *lon), std::max(box[3], *lat)};
    }
    if (ring.size() < 8) continue;
    out.rings.push_back(std::move(ring));
    out.boxes.push_back(box);
  }
  return out;
}

std::vector<std::string> OfficialRegionBorders::builtInRegionIds() {
  std::vector<std::string> ids;
  for (const auto& piece : regionBorderPieces())
    if (ids.empty() || ids.back() != piece.regionId) ids.emplace_back(piece.regionId);
  return ids;
}

std::vector<std::string> OfficialRegionBorders::builtInRingTexts(std::string_view id) {
  std::vector<std::string> rings;
  int current = -1;
  for (const auto& piece : regionBorderPieces()) {
    if (id != piece.regionId) continue;
    if (piece.ring != current) {
      rings.emplace_back();
      current = piece.ring;
    }
    rings.back() += piece.text;
  }
  return rings;
}

const OfficialRegionBorders& OfficialRegionBorders::of(const std::string& id, const RegionBorderSource* source) {
  auto& cache = regionBorderCache();
  std::lock_guard lock(cache.mutex);
  if (auto it = cache.borders.find(id); it != cache.borders.end()) return it->second;
  std::vector<std::string> texts;
  if (source) {
    if (auto it = source->find(id); it != source->end()) texts = it->second;
  } else {
    texts = builtInRingTexts(id);
  }
  return cache.borders.emplace(id, parse(texts)).first->second;
}

bool OfficialRegionBorders::contains(const std::string& id, LatLng point, const RegionBorderSource* source) {
  return of(id, source).containsPoint(point);
}

bool OfficialRegionBorders::containsPoint(LatLng point) const {
  const double lon = point.longitude, lat = point.latitude;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    const auto& b = boxes[i];
    if (lon < b[0] || lon > b[2] || lat < b[1] || lat > b[3]) continue;
    if (rayCast(rings[i], lon, lat)) return true;
  }
  return false;
}

}  // namespace grv
