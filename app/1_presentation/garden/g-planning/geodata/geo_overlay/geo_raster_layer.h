#pragma once
// The site rasters' catalogue: 32 fixed layers (GeoRasterLayer), each one measured or derived
// site quantity (rainfall, hardiness zone, soil texture, heat sum ...): where its values come
// from, how a raw pixel becomes a value, how a value is written and which colours show it.
// Regional layers for Germany (priority 10) override their world counterparts inside Germany.
//
// Values images come from the raster folder (the setting GEODATA_RASTER_DIR: the files by the
// names the catalogue gives them) or, for the layers not shipped as files, from the geodata
// server (GEODATA_SERVER_URL) followed by the layer's path. Without these settings a layer has
// no values image (see geo_raster_sampler.h). Everything here is pure and synchronous.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/services/temperature_display.h"

namespace grv {

struct GeoRasterLayer {
  std::string id;
  std::optional<std::string> group;  // layers of one group are alternatives (regional, world)
  int priority = 0;
  std::string icon;  // a symbol name of the picker and legend
  std::string labelKey;
  std::string lowKey;
  std::string highKey;
  std::string unit;  // a literal, a translation key, or empty
  std::optional<int> outOf;
  std::optional<std::string> colorAsset;
  std::optional<std::string> dataAsset;   // "assets/geodata/<file>": the file <file> of the raster folder
  std::optional<std::string> urlPath;     // tile path on the geodata server ("/tiles/.../{z}/{x}/{y}.png")
  int maxNativeZoom = 6;
  int version = 1;
  std::optional<std::string> valuesPath;  // values image path on the geodata server
  double north = 0;
  double south = 0;
  double east = 0;
  double west = 0;
  std::vector<std::uint32_t> colors;  // ARGB, evenly spaced along the bar
  std::optional<std::vector<double>> stops;
  double scale = 1;
  double offset = 0;
  std::string atCenterKey;
  int decimals = 0;
  std::optional<std::vector<std::string>> categories;
  std::optional<std::vector<std::string>> categoriesFahrenheit;
  bool categoriesAreKeys = false;
  bool showRampLabels = true;
  std::string attribution;
  std::optional<std::string> country;
  bool hidden = false;
  std::optional<std::vector<std::string>> components;
  std::optional<std::string> breakdownKey;
  std::optional<std::string> hintKey;
  std::optional<std::string> infoKey;
  bool computed = false;  // values computed on the device by the fertility model
  bool ownClassification = false;
  // The value labelling of the warmth-zone layer (heat sum → zone text); none on every other
  // layer, and none until the warmth zones are built.
  std::string (*valueLabel)(double value, TemperatureUnit unit) = nullptr;

  // `group`, or the id without one.
  const std::string& groupKey() const { return group ? *group : id; }
  bool containsPoint(double latitude, double longitude) const {
    return south <= latitude && latitude <= north && west <= longitude && longitude <= east;
  }

  // The tile template on the geodata server (its address + path, "?v=<version>" or "&v=..." for a
  // version above 1), or none without a path or without the server's address.
  std::optional<std::string> versionedUrlTemplate() const;
  std::optional<std::string> versionedUrlTemplate(const std::optional<std::string>& serverAddress) const;
  // The values image's address on the geodata server, or none.
  std::optional<std::string> valuesUrl(const std::optional<std::string>& serverAddress) const;

  std::string unitLabel(TemperatureUnit unit) const;
  double displayValue(double value, TemperatureUnit unit) const;
  // The value in the user's unit with `decimals` digits after a "." (none: rounded half away
  // from zero); no unit, no grouping.
  std::string formatValue(double value, TemperatureUnit unit) const;
  std::string attributionLabel() const;
  std::optional<std::string> hintLabel(TemperatureUnit unit) const;
  // The value as the at-centre sentence and chips show it: a category label by the rounded
  // value (none outside the labels), else the formatted value.
  std::optional<std::string> centerArg(double value, TemperatureUnit unit) const;
  std::string atCenterText(const std::string& argument, TemperatureUnit unit) const;
  // t: a position 0..1 along the colour bar.
  std::optional<double> rampValueAt(double t) const;
  std::optional<std::string> rampLabelAt(double t, TemperatureUnit unit) const;
};

// "tUNIT_DAYS" is a key, "Index" or "mm/a" are literals: more than 3 characters, a "t" and an
// upper-case letter.
bool looksLikeTranslationKey(std::string_view text);

// The 32 layers, in the order of every list shown to users.
const std::vector<GeoRasterLayer>& geoRasterCatalogue();
// The first layer with that id, or nullptr (also for none).
const GeoRasterLayer* geoLayerById(std::optional<std::string_view> id);
// The unhidden layers whose bounds hold the point (bounds inclusive), one per group (the
// highest priority, the earlier on a tie), in catalogue order.
std::vector<const GeoRasterLayer*> geoLayersForPoint(double latitude, double longitude);
// The unhidden world layers, then the unhidden regional layers whose extent touches the view.
std::vector<const GeoRasterLayer*> geoLayersForViewport(double north, double south, double east, double west);

}  // namespace grv
