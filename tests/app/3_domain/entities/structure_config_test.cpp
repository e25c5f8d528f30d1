#include <gtest/gtest.h>

#include "app/3_domain/entities/structure_config.h"
#include "platform/json/json.h"

using namespace grv;

namespace {

struct EncodeCase {
  const char* input;
  std::optional<std::string> encoded;  // nullopt: parses to nothing
};

class StructureConfigEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(StructureConfigEncode, ParsesThenEncodes) {
  const auto& c = GetParam();
  auto parsed = StructureConfig::tryParse(std::string_view(c.input));
  if (!c.encoded) {
    EXPECT_FALSE(parsed.has_value()) << c.input;
    return;
  }
  ASSERT_TRUE(parsed.has_value()) << c.input;
  EXPECT_EQ(parsed->encode(), c.encoded) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StructureConfigEncode,
    ::testing::Values(
        // pitch rounded and clamped, turn reduced to its two lowest bits
        EncodeCase{R"({"roof": {"type": "gable", "pitch": 72.4, "turn": 5}})",
                   R"({"roof":{"type":"gable","pitch":60,"turn":1}})"},
        EncodeCase{R"({"roof": {"type": "mono", "pitch": 2, "turn": -1}})", R"({"roof":{"type":"mono","pitch":5,"turn":3}})"},
        EncodeCase{R"({"roof": {"type": "flat", "pitch": 30.5, "turn": 6.9}})", R"({"roof":{"type":"flat","pitch":31,"turn":2}})"},
        // pitch given as text is not read; a turn of 0 is never written
        EncodeCase{R"({"roof": {"type": "flat", "pitch": "30", "turn": 0}})", R"({"roof":{"type":"flat"}})"},
        // names are exact and case-sensitive
        EncodeCase{R"({"roof": {"type": "Gable"}})", std::nullopt},
        EncodeCase{R"({"roof": {"pitch": 30}})", std::nullopt},
        // animals only without an enclosure or pasture are dropped on writing
        EncodeCase{R"({"fence": "mesh", "animals": [3, 4]})", R"({"fence":"mesh"})"},
        EncodeCase{R"({"pen": "enclosure", "animals": [1, "x", 2.9]})", R"({"pen":"enclosure","animals":[1,2]})"},
        EncodeCase{R"({"pen": "keepOut", "animals": [1]})", R"({"pen":"keepOut"})"},
        EncodeCase{R"({"pasture": "run", "roof": "flat"})", R"({"pasture":"run"})"},
        EncodeCase{R"({"wall": "brick", "fence": "gate", "pasture": "meadow", "animals": [7]})",
                   R"({"wall":"brick","fence":"gate","pasture":"meadow","animals":[7]})"},
        EncodeCase{"", std::nullopt}, EncodeCase{"null", std::nullopt}, EncodeCase{"[1,2]", std::nullopt},
        EncodeCase{"{\"roof\":", std::nullopt}, EncodeCase{R"({"wall": 3})", std::nullopt}));

TEST(StructureConfig, AcceptsDecodedMapsAndRejectsOtherValues) {
  auto fromMap = StructureConfig::tryParse(Json::parse(R"({"pasture": "run", "animals": [5]})"));
  ASSERT_TRUE(fromMap);
  EXPECT_EQ(fromMap->pasture, PastureKind::run);
  EXPECT_EQ(fromMap->penAnimals, std::vector<std::int64_t>{5});
  EXPECT_EQ(StructureConfig::tryParse(Json::parse(R"("{\"fence\":\"wall\"}")"))->fence, FenceKind::wall);
  EXPECT_FALSE(StructureConfig::tryParse(Json(42)));
  EXPECT_FALSE(StructureConfig::tryParse(Json()));
}

TEST(StructureConfig, RoofTurnWithoutPitchAndSettingsWithOnlyAPitch) {
  StructureConfig c;
  c.roofType = RoofType::gable;
  c.turn = 2;
  EXPECT_EQ(c.encode(), R"({"roof":{"type":"gable","turn":2}})");
  StructureConfig pitchOnly;
  pitchOnly.pitchDeg = 30;
  pitchOnly.penAnimals = {1};
  EXPECT_TRUE(pitchOnly.isEmpty());
  EXPECT_EQ(pitchOnly.encode(), std::nullopt);
}

TEST(StructureConfig, CopyWithKeepsClearsAndReplaces) {
  StructureConfig c;
  c.roofType = RoofType::mono;
  c.penRole = PenRole::enclosure;
  c.pitchDeg = 20;
  c.turn = 3;
  c.wall = WallMaterial::stone;
  c.penAnimals = {1, 2};

  auto kept = c.copyWith({});
  EXPECT_EQ(kept, c);

  StructureConfigPatch p;
  p.pitchDeg = std::optional<int>();  // given as none: clears
  p.turn = (c.turn + 1) & 3;
  p.wall = std::optional<WallMaterial>(WallMaterial::wood);
  p.penAnimals = std::vector<std::int64_t>{9};
  auto changed = c.copyWith(p);
  EXPECT_EQ(changed.pitchDeg, std::nullopt);
  EXPECT_EQ(changed.turn, 0);
  EXPECT_EQ(changed.wall, WallMaterial::wood);
  EXPECT_EQ(changed.penAnimals, std::vector<std::int64_t>{9});
  EXPECT_EQ(changed.roofType, RoofType::mono);
  EXPECT_EQ(changed.penRole, PenRole::enclosure);
  EXPECT_EQ(toString(RoofType::gable), "RoofType.gable");
}

}  // namespace
