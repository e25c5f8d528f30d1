#pragma once
// StructureConfig: the settings of a drawn layer that stands for something built: the roof
// and walls of a building, the kind of a fence, the role of a pen with the kept animals
// assigned to it, and the kind of a pasture. Kept as JSON text in the layer's
// structureConfig and parsed anew wherever it is needed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_fwd.h"

namespace grv {

enum class RoofType { gable, mono, flat };
enum class WallMaterial { wood, stone, brick, plaster };
enum class FenceKind { wall, picket, mesh, gate };
enum class PenRole { enclosure, keepOut };
enum class PastureKind { meadow, run };

// Stored names ("gable", "keepOut", ...) and text forms ("RoofType.gable").
std::string_view toCode(RoofType v);
std::string_view toCode(WallMaterial v);
std::string_view toCode(FenceKind v);
std::string_view toCode(PenRole v);
std::string_view toCode(PastureKind v);
std::string toString(RoofType v);
std::string toString(WallMaterial v);
std::string toString(FenceKind v);
std::string toString(PenRole v);
std::string toString(PastureKind v);
// Exact, case-sensitive name lookup; nullopt for a non-text value or no match.
std::optional<RoofType> roofTypeFromJson(const Json& value);
std::optional<WallMaterial> wallMaterialFromJson(const Json& value);
std::optional<FenceKind> fenceKindFromJson(const Json& value);
std::optional<PenRole> penRoleFromJson(const Json& value);
std::optional<PastureKind> pastureKindFromJson(const Json& value);

// Arguments of copyWith. For the clearable fields the outer optional says whether the value is
// given and an inner nullopt clears the field; turn and pen animals are kept when not given.
struct StructureConfigPatch {
  std::optional<std::optional<int>> pitchDeg;
  std::optional<int> turn;
  std::optional<std::optional<WallMaterial>> wall;
  std::optional<std::optional<FenceKind>> fence;
  std::optional<std::vector<std::int64_t>> penAnimals;
  std::optional<std::optional<PastureKind>> pasture;
};

struct StructureConfig {
  std::optional<RoofType> roofType;
  std::optional<int> pitchDeg;  // 5..60 when parsed
  int turn = 0;                 // quarter turns, 0..3
  std::optional<WallMaterial> wall;
  std::optional<FenceKind> fence;
  std::optional<PenRole> penRole;
  std::vector<std::int64_t> penAnimals;  // ids of the kept animal groups in the pen or pasture
  std::optional<PastureKind> pasture;

  // Tolerant reader: JSON text, an already decoded map, or anything else. Never fails; gives
  // nullopt for unusable input and for settings that end up empty.
  static std::optional<StructureConfig> tryParse(const Json& input);
  static std::optional<StructureConfig> tryParse(std::string_view text);

  // No roof, wall, fence, pen role or pasture (pitch, turn and animals alone do not count).
  bool isEmpty() const;
  Json toJson() const;
  // The text stored in the layer; nullopt when the settings are empty.
  std::optional<std::string> encode() const;
  // Roof type and pen role are always kept.
  StructureConfig copyWith(const StructureConfigPatch& patch) const;

  bool operator==(const StructureConfig&) const = default;
};

}  // namespace grv
