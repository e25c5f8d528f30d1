#include "app/core/services/map_tokens.h"

#include <QFile>

#include "platform/backend/backend_config.h"

namespace grv {

namespace {
struct Config {
  bool loaded = false;
  std::map<std::string, std::string> values;
};
Config& config() {
  static Config c;
  return c;
}
}  // namespace

void MapTokens::load(std::map<std::string, std::string> values) { config() = Config{true, std::move(values)}; }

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

void MapTokens::unload() { config() = Config{}; }
bool MapTokens::isLoaded() { return config().loaded; }

std::optional<std::string> MapTokens::pick(const std::string& key) {
  const auto& c = config();
  if (!c.loaded) return std::nullopt;
  auto it = c.values.find(key);
  if (it == c.values.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

std::optional<std::string> MapTokens::mapbox() { return pick("MAPBOX_API_KEY"); }
std::optional<std::string> MapTokens::linz() { return pick("LINZ_API_KEY"); }
bool MapTokens::hasLinz() { return linz().has_value(); }
bool MapTokens::linzVectorAvailable() { return isLoaded() && hasLinz(); }
bool MapTokens::thunderforestEnabled() { return pick("THUNDERFOREST_API_KEY").has_value(); }

std::string MapTokens::outdoorTileUrl() {
  if (auto key = pick("THUNDERFOREST_API_KEY")) return std::string(kThunderforestOutdoors) + "?apikey=" + *key;
  return kOpenStreetMapStandard;
}

std::string MapTokens::outdoorCopyright() {
  return thunderforestEnabled() ? "© Thunderforest, © OpenStreetMap contributors" : "© OpenStreetMap contributors";
}

}  // namespace grv
