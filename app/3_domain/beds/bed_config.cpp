#include "app/3_domain/beds/bed_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace grv {

const char* bedLayoutCode(BedLayout v) {
  switch (v) {
    case BedLayout::rows: return "rows";
    case BedLayout::patch: return "patch";
    case BedLayout::free: return "free";
  }
  return "rows";
}

const char* bedKindCode(BedKind v) {
  switch (v) {
    case BedKind::bed: return "bed";
    case BedKind::raisedBed: return "raisedBed";
    case BedKind::greenhouse: return "greenhouse";
    case BedKind::field: return "field";
  }
  return "bed";
}

const char* bedPresetCode(BedPreset v) {
  switch (v) {
    case BedPreset::marketGarden: return "marketGarden";
    case BedPreset::homeGarden: return "homeGarden";
    case BedPreset::raisedBed: return "raisedBed";
    case BedPreset::greenhouse: return "greenhouse";
    case BedPreset::field: return "field";
    case BedPreset::patchwork: return "patchwork";
    case BedPreset::custom: return "custom";
  }
  return "homeGarden";
}

const char* patchArrangementCode(PatchArrangement v) {
  return v == PatchArrangement::cluster ? "cluster" : "mix";
}

namespace {

template <class E, std::size_t N>
E bedEnumFromCode(const Json* value, const E (&all)[N], const char* (*code)(E), E fallback) {
  if (!value || !value->is_string()) return fallback;
  const auto& text = value->get_ref<const std::string&>();
  for (E e : all)
    if (text == code(e)) return e;
  return fallback;
}

// A finite number, or text that is a decimal number; else the fallback; then clamped.
double bedWidth(const Json* value, double fallback, double lo, double hi) {
  double v = fallback;
  if (value && value->is_number()) {
    const double d = value->get<double>();
    if (std::isfinite(d)) v = d;
  } else if (value && value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    std::size_t end = text.size();
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    if (first != last && *first == '+') ++first;
    double d = 0;
    auto [ptr, ec] = std::from_chars(first, last, d);
    if (ec == std::errc() && ptr == last && first != last && std::isfinite(d)) v = d;
  }
  return std::clamp(v, lo, hi);
}

struct PresetRow {
  std::optional<BedKind> kind;
  std::optional<BedLayout> layout;
  std::optional<double> strip;
  std::optional<double> path;
};

PresetRow presetRow(BedPreset preset) {
  switch (preset) {
    case BedPreset::marketGarden: return {std::nullopt, BedLayout::rows, 0.75, 0.45};
    case BedPreset::homeGarden: return {std::nullopt, BedLayout::rows, 1.2, 0.3};
    case BedPreset::raisedBed: return {BedKind::raisedBed, BedLayout::rows, 0.3, 0.0};
    case BedPreset::greenhouse: return {BedKind::greenhouse, BedLayout::rows, 0.9, 0.6};
    case BedPreset::field: return {BedKind::field, BedLayout::rows, 1.5, 0.0};
    case BedPreset::patchwork: return {std::nullopt, BedLayout::patch, std::nullopt, std::nullopt};
    case BedPreset::custom: return {};
  }
  return {};
}

}  // namespace

std::optional<BedConfig> BedConfig::tryParse(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  try {
    static constexpr BedLayout layouts[] = {BedLayout::rows, BedLayout::patch, BedLayout::free};
    static constexpr BedKind kinds[] = {BedKind::bed, BedKind::raisedBed, BedKind::greenhouse, BedKind::field};
    static constexpr BedPreset presets[] = {BedPreset::marketGarden, BedPreset::homeGarden, BedPreset::raisedBed,
                                            BedPreset::greenhouse,   BedPreset::field,      BedPreset::patchwork,
                                            BedPreset::custom};
    static constexpr PatchArrangement arrangements[] = {PatchArrangement::mix, PatchArrangement::cluster};
    BedConfig c;
    c.layout = bedEnumFromCode(field(value, "layout"), layouts, bedLayoutCode, BedLayout::rows);
    c.kind = bedEnumFromCode(field(value, "kind"), kinds, bedKindCode, BedKind::bed);
    c.preset = bedEnumFromCode(field(value, "preset"), presets, bedPresetCode, BedPreset::homeGarden);
    c.stripWidthM = bedWidth(field(value, "strip_w"), 1.2, 0.1, 20.0);
    c.pathWidthM = bedWidth(field(value, "path_w"), 0.3, 0.0, 10.0);
    const Json* start = field(value, "start_path");
    c.startWithPath = start && start->is_boolean() && start->get<bool>();
    const Json* planned = field(value, "planned");
    c.planned = !(planned && planned->is_boolean() && !planned->get<bool>());
    c.arrange = bedEnumFromCode(field(value, "arrange"), arrangements, patchArrangementCode, PatchArrangement::mix);
    if (const Json* seed = field(value, "mix_seed"); seed && seed->is_number()) {
      if (seed->is_number_integer()) {
        c.mixSeed = seed->is_number_unsigned() ? static_cast<std::int64_t>(seed->get<std::uint64_t>())
                                               : seed->get<std::int64_t>();
      } else {
        const auto truncated = truncateToInt64(seed->get<double>());
        if (!truncated) return std::nullopt;  // not finite or out of range: unreadable
        c.mixSeed = *truncated;
      }
    }
    if (const Json* guide = field(value, "guide"); guide && guide->is_array()) {
      std::vector<LatLng> points;
      for (const Json& element : *guide) {
        if (!element.is_array() || element.size() < 2 || !element[0].is_number() || !element[1].is_number()) continue;
        points.push_back({element[1].get<double>(), element[0].get<double>()});
      }
      if (points.size() >= 2) c.guide = std::move(points);
    }
    return c;
  } catch (...) {
    return std::nullopt;
  }
}

Json BedConfig::toJson() const {
  Json map = Json::object();
  map["v"] = 1;
  map["layout"] = bedLayoutCode(layout);
  map["kind"] = bedKindCode(kind);
  map["preset"] = bedPresetCode(preset);
  map["strip_w"] = stripWidthM;
  map["path_w"] = pathWidthM;
  map["start_path"] = startWithPath;
  map["planned"] = planned;
  if (arrange != PatchArrangement::mix) map["arrange"] = patchArrangementCode(arrange);
  if (mixSeed != 0) map["mix_seed"] = mixSeed;
  if (guide && guide->size() >= 2) {
    Json points = Json::array();
    for (const LatLng& p : *guide) points.push_back(Json::array({p.longitude, p.latitude}));
    map["guide"] = std::move(points);
  }
  return map;
}

BedConfig BedConfig::copyWith(const BedConfigPatch& patch) const {
  BedConfig c = *this;
  if (patch.layout) c.layout = *patch.layout;
  if (patch.kind) c.kind = *patch.kind;
  if (patch.preset) c.preset = *patch.preset;
  if (patch.stripWidthM) c.stripWidthM = *patch.stripWidthM;
  if (patch.pathWidthM) c.pathWidthM = *patch.pathWidthM;
  if (patch.startWithPath) c.startWithPath = *patch.startWithPath;
  if (patch.clearGuide) c.guide.reset();
  else if (patch.guide) c.guide = *patch.guide;
  if (patch.planned) c.planned = *patch.planned;
  if (patch.arrange) c.arrange = *patch.arrange;
  if (patch.mixSeed) c.mixSeed = *patch.mixSeed;
  return c;
}

BedConfig BedConfig::fromPreset(BedPreset preset, const std::optional<BedConfig>& base) {
  BedConfig c = base.value_or(BedConfig{});
  const PresetRow row = presetRow(preset);
  if (row.kind) c.kind = *row.kind;
  if (row.layout) c.layout = *row.layout;
  if (row.strip) c.stripWidthM = *row.strip;
  if (row.path) c.pathWidthM = *row.path;
  c.preset = preset;
  return c;
}

BedConfig BedConfig::unplanned(BedKind kind) {
  BedPreset preset = BedPreset::homeGarden;
  switch (kind) {
    case BedKind::bed: preset = BedPreset::homeGarden; break;
    case BedKind::raisedBed: preset = BedPreset::raisedBed; break;
    case BedKind::greenhouse: preset = BedPreset::greenhouse; break;
    case BedKind::field: preset = BedPreset::field; break;
  }
  BedConfig c = fromPreset(preset);
  c.kind = kind;
  c.planned = false;
  return c;
}

BedConfig BedConfig::autoFor(BedKind kind, double areaM2) {
  BedConfig c;
  if (kind == BedKind::field || (kind == BedKind::bed && areaM2 >= 1000.0)) {
    c = fromPreset(BedPreset::field);
    c.kind = BedKind::field;
  } else if (!(areaM2 < 10.0) || kind == BedKind::greenhouse) {
    if (kind == BedKind::greenhouse) c = fromPreset(BedPreset::greenhouse);
    else if (kind == BedKind::raisedBed) c = fromPreset(BedPreset::raisedBed);
    else c = fromPreset(BedPreset::homeGarden);
  } else {
    c = fromPreset(BedPreset::patchwork);
    c.kind = kind;
  }
  c.planned = true;
  return c;
}

}  // namespace grv
