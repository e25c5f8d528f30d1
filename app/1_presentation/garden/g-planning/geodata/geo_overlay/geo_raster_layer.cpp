#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/geo_raster_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/core/services/map_tokens.h"
#include "platform/i18n/translations.h"

namespace grv {

namespace {

double geoRampClamp(double t) { return std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0); }

const std::vector<std::string>* geoLayerLabels(const GeoRasterLayer& layer, TemperatureUnit unit) {
  if (TemperatureDisplay::isFahrenheit(unit) && layer.categoriesFahrenheit) return &*layer.categoriesFahrenheit;
  return layer.categories ? &*layer.categories : nullptr;
}

std::string geoCategoryLabel(const GeoRasterLayer& layer, const std::string& entry) {
  return layer.categoriesAreKeys ? tr(entry) : entry;
}

}  // namespace

bool looksLikeTranslationKey(std::string_view text) {
  if (text.size() <= 3 || text[0] != 't') return false;
  const char second = text[1];
  return second >= 'A' && second <= 'Z';
}

std::optional<std::string> GeoRasterLayer::versionedUrlTemplate() const {
  return versionedUrlTemplate(MapTokens::address(MapTokens::kGeodataServerSetting));
}

std::optional<std::string> GeoRasterLayer::versionedUrlTemplate(const std::optional<std::string>& serverAddress) const {
  if (!urlPath || !serverAddress) return std::nullopt;
  std::string url = *serverAddress + *urlPath;
  if (version > 1) url += (url.find('?') != std::string::npos ? "&v=" : "?v=") + std::to_string(version);
  return url;
}

std::optional<std::string> GeoRasterLayer::valuesUrl(const std::optional<std::string>& serverAddress) const {
  if (!valuesPath || !serverAddress) return std::nullopt;
  return *serverAddress + *valuesPath;
}

std::string GeoRasterLayer::unitLabel(TemperatureUnit u) const {
  if (unit == "°C") return TemperatureDisplay::symbol(u);
  if (unit == "°C·d") return TemperatureDisplay::symbol(u) + "·d";
  return looksLikeTranslationKey(unit) ? tr(unit) : unit;
}

double GeoRasterLayer::displayValue(double value, TemperatureUnit u) const {
  if (unit == "°C") return TemperatureDisplay::convert(value, u);
  if (unit == "°C·d") return TemperatureDisplay::convertDelta(value, u);
  return value;
}

std::string GeoRasterLayer::formatValue(double value, TemperatureUnit u) const {
  const double v = displayValue(value, u);
  if (!std::isfinite(v)) return "?";
  if (decimals > 0) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);  // the C locale: always a "."
    return text;
  }
  return std::to_string(std::llround(v));
}

std::string GeoRasterLayer::attributionLabel() const {
  return looksLikeTranslationKey(attribution) ? tr(attribution) : attribution;
}

std::optional<std::string> GeoRasterLayer::hintLabel(TemperatureUnit u) const {
  if (!hintKey) return std::nullopt;
  return tr(*hintKey, TemperatureDisplay::textArgs(u));
}

std::optional<std::string> GeoRasterLayer::centerArg(double value, TemperatureUnit u) const {
  if (valueLabel) return valueLabel(value, u);
  const auto* labels = geoLayerLabels(*this, u);
  if (!labels) return formatValue(value, u);
  if (!std::isfinite(value)) return std::nullopt;
  const double i = std::round(value);
  if (i < 0 || i >= static_cast<double>(labels->size())) return std::nullopt;
  return geoCategoryLabel(*this, (*labels)[static_cast<std::size_t>(i)]);
}

std::string GeoRasterLayer::atCenterText(const std::string& argument, TemperatureUnit u) const {
  TranslationArgs args = TemperatureDisplay::textArgs(u);
  args["0"] = argument;
  return tr(atCenterKey, args);
}

std::optional<double> GeoRasterLayer::rampValueAt(double t) const {
  if (!stops || stops->empty()) return std::nullopt;
  const auto& s = *stops;
  if (s.size() == 1) return s.front();
  const double b = geoRampClamp(t) * static_cast<double>(s.size() - 1);
  const auto c = static_cast<std::size_t>(std::clamp(std::floor(b), 0.0, static_cast<double>(s.size() - 2)));
  return s[c] + (s[c + 1] - s[c]) * (b - static_cast<double>(c));
}

std::optional<std::string> GeoRasterLayer::rampLabelAt(double t, TemperatureUnit u) const {
  if (const auto* labels = geoLayerLabels(*this, u); labels && !labels->empty()) {
    const auto i = static_cast<std::size_t>(std::llround(geoRampClamp(t) * static_cast<double>(labels->size() - 1)));
    std::string label = geoCategoryLabel(*this, (*labels)[i]);
    if (auto cut = label.find(" · "); cut != std::string::npos) label.erase(cut);
    return label;
  }
  const auto value = rampValueAt(t);
  if (!value) return std::nullopt;
  return formatValue(*value, u);
}

const GeoRasterLayer* geoLayerById(std::optional<std::string_view> id) {
  if (!id) return nullptr;
  for (const auto& layer : geoRasterCatalogue())
    if (layer.id == *id) return &layer;
  return nullptr;
}

std::vector<const GeoRasterLayer*> geoLayersForPoint(double latitude, double longitude) {
  std::map<std::string, const GeoRasterLayer*> byGroup;
  for (const auto& layer : geoRasterCatalogue()) {
    if (layer.hidden || !layer.containsPoint(latitude, longitude)) continue;
    auto [it, added] = byGroup.emplace(layer.groupKey(), &layer);
    if (!added && it->second->priority < layer.priority) it->second = &layer;
  }
  std::vector<const GeoRasterLayer*> out;
  for (const auto& layer : geoRasterCatalogue()) {
    auto it = byGroup.find(layer.groupKey());
    if (it != byGroup.end() && it->second == &layer) out.push_back(&layer);
  }
  return out;
}

std::vector<const GeoRasterLayer*> geoLayersForViewport(double north, double south, double east, double west) {
  std::vector<const GeoRasterLayer*> world;
  std::vector<const GeoRasterLayer*> regional;
  for (const auto& layer : geoRasterCatalogue()) {
    if (layer.hidden) continue;
    if (!layer.country) {
      world.push_back(&layer);
    } else if (layer.south <= north && layer.north >= south && layer.west <= east && layer.east >= west) {
      regional.push_back(&layer);
    }
  }
  world.insert(world.end(), regional.begin(), regional.end());
  return world;
}

}  // namespace grv
