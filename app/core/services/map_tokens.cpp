#include "app/core/services/map_tokens.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>
#include <mutex>
#include <set>

#include "platform/backend/backend_config.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

struct MapTokensConfig {
  bool loaded = false;
  std::map<std::string, std::string> values;
  std::set<std::string> reported;  // malformed settings already logged
};

std::mutex& mapTokensMutex() {
  static std::mutex m;
  return m;
}
MapTokensConfig& mapTokensConfig() {
  static MapTokensConfig c;
  return c;
}

// Why a base address cannot be used, or nothing when it can.
std::optional<std::string> addressFault(const std::string& value) {
  const QUrl url(QString::fromStdString(value), QUrl::StrictMode);
  if (!url.isValid()) return "not an address";
  const QString scheme = url.scheme().toLower();
  if (scheme != "http" && scheme != "https") return "not an http or https address";
  if (url.host().isEmpty()) return "no host";
  if (!url.userInfo().isEmpty()) return "user information in the address";
  if (url.hasQuery() || url.hasFragment() || value.find('?') != std::string::npos ||
      value.find('#') != std::string::npos)
    return "a query or fragment in the address";
  return std::nullopt;
}

std::string queryValue(const std::string& value) {
  return QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
}

}  // namespace

void MapTokens::load(std::map<std::string, std::string> values) {
  std::lock_guard lock(mapTokensMutex());
  mapTokensConfig() = MapTokensConfig{true, std::move(values), {}};
}

bool MapTokens::loadFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    unload();
    return false;
  }
  const QByteArray text = file.readAll();
  load(parseDotEnv(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
  return true;
}

void MapTokens::unload() {
  std::lock_guard lock(mapTokensMutex());
  mapTokensConfig() = MapTokensConfig{};
}

bool MapTokens::isLoaded() {
  std::lock_guard lock(mapTokensMutex());
  return mapTokensConfig().loaded;
}

std::optional<std::string> MapTokens::pick(const std::string& key) {
  std::lock_guard lock(mapTokensMutex());
  const auto& c = mapTokensConfig();
  if (!c.loaded) return std::nullopt;
  auto it = c.values.find(key);
  if (it == c.values.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

std::optional<std::string> MapTokens::address(std::string_view setting) {
  auto value = pick(std::string(setting));
  if (!value) return std::nullopt;
  if (const auto fault = addressFault(*value)) {
    bool first = false;
    {
      std::lock_guard lock(mapTokensMutex());
      first = mapTokensConfig().reported.insert(std::string(setting)).second;
    }
    if (first)
      logger().warning("Map setting " + std::string(setting) + " is not usable (" + *fault +
                       "): its map layer is left out");
    return std::nullopt;
  }
  while (!value->empty() && value->back() == '/') value->pop_back();
  return value;
}

std::string MapTokens::officialImagerySetting(std::string_view regionId) {
  std::string name = "OFFICIAL_IMAGERY_";
  for (char c : regionId) name += c == '-' ? '_' : static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return name + "_URL";
}

std::optional<std::string> MapTokens::officialImageryAddress(std::string_view regionId) {
  return address(officialImagerySetting(regionId));
}

std::optional<std::string> MapTokens::mapbox() { return pick("MAPBOX_API_KEY"); }
std::optional<std::string> MapTokens::linz() { return pick("LINZ_API_KEY"); }
bool MapTokens::hasLinz() { return linz().has_value(); }
bool MapTokens::linzVectorAvailable() { return isLoaded() && hasLinz(); }

bool MapTokens::thunderforestEnabled() {
  return pick("THUNDERFOREST_API_KEY").has_value() && address(kOutdoorTilesSetting).has_value();
}

std::optional<std::string> MapTokens::standardTileUrl() {
  if (auto base = address(kStandardTilesSetting)) return *base + kStandardTilePath;
  return std::nullopt;
}

std::optional<std::string> MapTokens::outdoorTileUrl() {
  if (auto key = pick("THUNDERFOREST_API_KEY")) {
    if (auto base = address(kOutdoorTilesSetting)) return *base + kOutdoorTilePath + "?apikey=" + queryValue(*key);
  }
  return standardTileUrl();
}

std::string MapTokens::outdoorCopyright() {
  return thunderforestEnabled() ? "© Thunderforest, © OpenStreetMap contributors" : "© OpenStreetMap contributors";
}

std::optional<std::string> MapTokens::worldImageryTileUrl() {
  if (auto base = address(kWorldImagerySetting)) return *base + kWorldImageryTilePath;
  return std::nullopt;
}

std::optional<std::string> MapTokens::mapboxSatelliteTileUrl(std::optional<std::string> key) {
  if (!key || key->empty()) return std::nullopt;
  auto base = address(kMapboxSetting);
  if (!base) return std::nullopt;
  return *base + kMapboxSatelliteTilePath + "?access_token=" + queryValue(*key);
}

}  // namespace grv
