#pragma once
// BedConfig: how a bed layer is worked: strips (rows), one mixed patch or one free area, what
// kind of bed it is, the preset its widths came from, strip and path widths, the direction of
// the strips and whether the bed is planned at all. Stored as JSON with the layer and read back
// leniently (tryParse); immutable, a change makes a new value (copyWith).
#include <cstdint>
#include <optional>
#include <vector>

#include "app/3_domain/entities/lat_lng.h"
#include "platform/json/json.h"

namespace grv {

enum class BedLayout { rows, patch, free };
enum class BedKind { bed, raisedBed, greenhouse, field };
enum class BedPreset { marketGarden, homeGarden, raisedBed, greenhouse, field, patchwork, custom };
enum class PatchArrangement { mix, cluster };

// Stored codes: the value names exactly.
const char* bedLayoutCode(BedLayout v);
const char* bedKindCode(BedKind v);
const char* bedPresetCode(BedPreset v);
const char* patchArrangementCode(PatchArrangement v);

struct BedConfigPatch {
  std::optional<BedLayout> layout;
  std::optional<BedKind> kind;
  std::optional<BedPreset> preset;
  std::optional<double> stripWidthM;
  std::optional<double> pathWidthM;
  std::optional<bool> startWithPath;
  std::optional<std::vector<LatLng>> guide;
  bool clearGuide = false;  // wins over a given guide
  std::optional<bool> planned;
  std::optional<PatchArrangement> arrange;
  std::optional<std::int64_t> mixSeed;
};

struct BedConfig {
  BedLayout layout = BedLayout::rows;
  BedKind kind = BedKind::bed;
  BedPreset preset = BedPreset::homeGarden;
  double stripWidthM = 1.2;
  double pathWidthM = 0.3;
  bool startWithPath = false;
  std::optional<std::vector<LatLng>> guide;  // none: the layout engine picks the direction
  bool planned = true;
  PatchArrangement arrange = PatchArrangement::mix;
  std::int64_t mixSeed = 0;  // 0: none chosen

  // None for a value that is not an object, or when reading fails; bad fields take defaults.
  static std::optional<BedConfig> tryParse(const Json& value);
  // {"v": 1, "layout", "kind", "preset", "strip_w", "path_w", "start_path", "planned",
  //  "arrange" (not mix only), "mix_seed" (not 0 only), "guide" (2+ points only, [lng, lat])}
  Json toJson() const;
  BedConfig copyWith(const BedConfigPatch& patch) const;  // no clamping

  // The preset's fields applied on `base` (the default value when none).
  static BedConfig fromPreset(BedPreset preset, const std::optional<BedConfig>& base = std::nullopt);
  // A bed not planned yet: the preset matching the kind, planned false.
  static BedConfig unplanned(BedKind kind = BedKind::bed);
  // The configuration proposed when a layer becomes a bed of `kind` with `areaM2` square metres.
  static BedConfig autoFor(BedKind kind, double areaM2);

  bool operator==(const BedConfig&) const = default;
};

}  // namespace grv
