#include "app/3_domain/entities/structure_config.h"

#include <array>
#include <cmath>
#include <limits>
#include "app/3_domain/core/map_reader.h"

namespace grv {

namespace {

constexpr std::array<std::string_view, 3> kRoof{"gable", "mono", "flat"};
constexpr std::array<std::string_view, 4> kWall{"wood", "stone", "brick", "plaster"};
constexpr std::array<std::string_view, 4> kFence{"wall", "picket", "mesh", "gate"};
constexpr std::array<std::string_view, 2> kPen{"enclosure", "keepOut"};
constexpr std::array<std::string_view, 2> kPasture{"meadow", "run"};

template <class E, std::size_t N>
std::optional<E> byName(const std::array<std::string_view, N>& names, const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto& text = value.get_ref<const std::string&>();
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == text) return static_cast<E>(i);
  return std::nullopt;
}

// A number truncated towards zero into an int64, saturating at the ends (NaN gives 0).
std::int64_t truncated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

std::int64_t truncatedNumber(const Json& v) {
  if (v.is_number_integer()) return v.is_number_unsigned() ? static_cast<std::int64_t>(v.get<std::uint64_t>()) : v.get<std::int64_t>();
  return truncated(v.get<double>());
}

}  // namespace

std::string_view toCode(RoofType v) { return kRoof[static_cast<std::size_t>(v)]; }
std::string_view toCode(WallMaterial v) { return kWall[static_cast<std::size_t>(v)]; }
std::string_view toCode(FenceKind v) { return kFence[static_cast<std::size_t>(v)]; }
std::string_view toCode(PenRole v) { return kPen[static_cast<std::size_t>(v)]; }
std::string_view toCode(PastureKind v) { return kPasture[static_cast<std::size_t>(v)]; }
std::string toString(RoofType v) { return "RoofType." + std::string(toCode(v)); }
std::string toString(WallMaterial v) { return "WallMaterial." + std::string(toCode(v)); }
std::string toString(FenceKind v) { return "FenceKind." + std::string(toCode(v)); }
std::string toString(PenRole v) { return "PenRole." + std::string(toCode(v)); }
std::string toString(PastureKind v) { return "PastureKind." + std::string(toCode(v)); }
std::optional<RoofType> roofTypeFromJson(const Json& v) { return byName<RoofType>(kRoof, v); }
std::optional<WallMaterial> wallMaterialFromJson(const Json& v) { return byName<WallMaterial>(kWall, v); }
std::optional<FenceKind> fenceKindFromJson(const Json& v) { return byName<FenceKind>(kFence, v); }
std::optional<PenRole> penRoleFromJson(const Json& v) { return byName<PenRole>(kPen, v); }
std::optional<PastureKind> pastureKindFromJson(const Json& v) { return byName<PastureKind>(kPasture, v); }

std::optional<StructureConfig> StructureConfig::tryParse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto decoded = parseJson(text);
  if (!decoded) return std::nullopt;
  return tryParse(*decoded);
}

std::optional<StructureConfig> StructureConfig::tryParse(const Json& input) {
  if (input.is_string()) return tryParse(std::string_view(input.get_ref<const std::string&>()));
  if (!input.is_object()) return std::nullopt;

  StructureConfig c;
  if (const Json& roof = memberOrNull(input, "roof"); roof.is_object()) {
    c.roofType = roofTypeFromJson(memberOrNull(roof, "type"));
    if (const Json& pitch = memberOrNull(roof, "pitch"); pitch.is_number()) {
      double p = pitch.get<double>();
      if (!std::isnan(p)) c.pitchDeg = static_cast<int>(std::clamp(std::round(p), 5.0, 60.0));
    }
    if (const Json& turn = memberOrNull(roof, "turn"); turn.is_number())
      c.turn = static_cast<int>(truncatedNumber(turn) & 3);
  }
  c.wall = wallMaterialFromJson(memberOrNull(input, "wall"));
  c.fence = fenceKindFromJson(memberOrNull(input, "fence"));
  c.penRole = penRoleFromJson(memberOrNull(input, "pen"));
  c.pasture = pastureKindFromJson(memberOrNull(input, "pasture"));
  if (const Json& animals = memberOrNull(input, "animals"); animals.is_array()) {
    for (const Json& a : animals)
      if (a.is_number()) c.penAnimals.push_back(truncatedNumber(a));
  }
  if (c.isEmpty()) return std::nullopt;
  return c;
}

bool StructureConfig::isEmpty() const { return !roofType && !wall && !fence && !penRole && !pasture; }

Json StructureConfig::toJson() const {
  Json out = Json::object();
  if (roofType) {
    Json roof = Json::object();
    roof["type"] = toCode(*roofType);
    if (pitchDeg) roof["pitch"] = *pitchDeg;
    if (turn != 0) roof["turn"] = turn;
    out["roof"] = std::move(roof);
  }
  if (wall) out["wall"] = toCode(*wall);
  if (fence) out["fence"] = toCode(*fence);
  if (penRole) out["pen"] = toCode(*penRole);
  if (pasture) out["pasture"] = toCode(*pasture);
  if ((penRole == PenRole::enclosure || pasture) && !penAnimals.empty()) out["animals"] = penAnimals;
  return out;
}

std::optional<std::string> StructureConfig::encode() const {
  if (isEmpty()) return std::nullopt;
  return toJsonText(toJson());
}

StructureConfig StructureConfig::copyWith(const StructureConfigPatch& p) const {
  StructureConfig c = *this;
  if (p.pitchDeg) c.pitchDeg = *p.pitchDeg;
  if (p.turn) c.turn = *p.turn;
  if (p.wall) c.wall = *p.wall;
  if (p.fence) c.fence = *p.fence;
  if (p.penAnimals) c.penAnimals = *p.penAnimals;
  if (p.pasture) c.pasture = *p.pasture;
  return c;
}

}  // namespace grv
