// A bed configuration is read leniently from its stored form, written back in its key order,
// and made from presets and the automatic rules.
#include <gtest/gtest.h>

#include "app/3_domain/beds/bed_config.h"
#include "app/3_domain/entities/garden_layer.h"
#include "tests/json_text_support.h"

namespace grv {
namespace {

TEST(BedConfig, OnlyTheVersionReadsAsTheDefault) {
  const auto c = BedConfig::tryParse(J(R"({"v": 1})"));
  ASSERT_TRUE(c);
  EXPECT_EQ(*c, BedConfig{});
  EXPECT_EQ(c->stripWidthM, 1.2);
  EXPECT_EQ(c->pathWidthM, 0.3);
  EXPECT_FALSE(c->guide);
  EXPECT_FALSE(BedConfig::tryParse(J("[1]")));
  EXPECT_FALSE(BedConfig::tryParse(J(R"("rows")")));
  EXPECT_FALSE(BedConfig::tryParse(J(R"({"mix_seed": 1e300})"))) << "a seed out of range makes it unreadable";
}

TEST(BedConfig, FieldsFallBackOrClamp) {
  struct Case {
    const char* json;
    BedLayout layout;
    BedKind kind;
    double strip, path;
    bool startWithPath, planned;
  };
  for (const Case& c : std::vector<Case>{
           {R"({"strip_w": "0.05"})", BedLayout::rows, BedKind::bed, 0.1, 0.3, false, true},
           {R"({"strip_w": 35, "path_w": -1})", BedLayout::rows, BedKind::bed, 20.0, 0.0, false, true},
           {R"({"strip_w": "wide", "path_w": "0.5"})", BedLayout::rows, BedKind::bed, 1.2, 0.5, false, true},
           {R"({"planned": null, "start_path": "true"})", BedLayout::rows, BedKind::bed, 1.2, 0.3, false, true},
           {R"({"planned": "false", "start_path": true})", BedLayout::rows, BedKind::bed, 1.2, 0.3, true, true},
           {R"({"planned": false})", BedLayout::rows, BedKind::bed, 1.2, 0.3, false, false},
           {R"({"layout": "Patch", "kind": "Field"})", BedLayout::rows, BedKind::bed, 1.2, 0.3, false, true},
           {R"({"layout": "free", "kind": "raisedBed"})", BedLayout::free, BedKind::raisedBed, 1.2, 0.3, false, true},
       }) {
    SCOPED_TRACE(c.json);
    const auto read = BedConfig::tryParse(J(c.json));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->layout, c.layout);
    EXPECT_EQ(read->kind, c.kind);
    EXPECT_DOUBLE_EQ(read->stripWidthM, c.strip);
    EXPECT_DOUBLE_EQ(read->pathWidthM, c.path);
    EXPECT_EQ(read->startWithPath, c.startWithPath);
    EXPECT_EQ(read->planned, c.planned);
  }
}

TEST(BedConfig, GuideNeedsTwoPointsLongitudeFirst) {
  EXPECT_FALSE(BedConfig::tryParse(J(R"({"guide": [[9.1, 51.2]]})"))->guide);
  const auto c = BedConfig::tryParse(J(R"({"guide": [[9.1, 51.2], [9.5], [9.3, 51.4, 7]]})"));
  ASSERT_TRUE(c->guide);
  ASSERT_EQ(c->guide->size(), 2u);
  EXPECT_EQ((*c->guide)[0], (LatLng{51.2, 9.1}));
  EXPECT_EQ((*c->guide)[1], (LatLng{51.4, 9.3}));
}

TEST(BedConfig, WritesOptionalKeysOnlyWhenSet) {
  BedConfig c;
  c.guide = std::vector<LatLng>{{51.0, 9.0}};
  EXPECT_EQ(keysOf(c.toJson()),
            (std::vector<std::string>{"v", "layout", "kind", "preset", "strip_w", "path_w", "start_path", "planned"}));
  BedConfigPatch patch;
  patch.arrange = PatchArrangement::cluster;
  patch.mixSeed = 42;
  patch.guide = std::vector<LatLng>{{51.0, 9.0}, {51.1, 9.1}};
  const BedConfig full = c.copyWith(patch);
  EXPECT_EQ(full.toJson().dump(),
            R"({"v":1,"layout":"rows","kind":"bed","preset":"homeGarden","strip_w":1.2,"path_w":0.3,)"
            R"("start_path":false,"planned":true,"arrange":"cluster","mix_seed":42,"guide":[[9.0,51.0],[9.1,51.1]]})");
  EXPECT_EQ(BedConfig::tryParse(full.toJson()), full);
  BedConfigPatch clear;
  clear.guide = patch.guide;
  clear.clearGuide = true;
  EXPECT_FALSE(full.copyWith(clear).guide);
}

TEST(BedConfig, PresetsAndAutomaticRules) {
  struct Case {
    const char* name;
    BedConfig config;
    BedPreset preset;
    BedKind kind;
    BedLayout layout;
    double strip, path;
    bool planned;
  };
  BedConfig base;
  base.kind = BedKind::greenhouse;
  base.stripWidthM = 2.0;
  base.pathWidthM = 0.7;
  for (const Case& c : std::vector<Case>{
           {"bed 999.9", BedConfig::autoFor(BedKind::bed, 999.9), BedPreset::homeGarden, BedKind::bed, BedLayout::rows, 1.2, 0.3, true},
           {"bed 1000", BedConfig::autoFor(BedKind::bed, 1000), BedPreset::field, BedKind::field, BedLayout::rows, 1.5, 0.0, true},
           {"raised 4", BedConfig::autoFor(BedKind::raisedBed, 4), BedPreset::patchwork, BedKind::raisedBed, BedLayout::patch, 1.2, 0.3, true},
           {"raised 10", BedConfig::autoFor(BedKind::raisedBed, 10), BedPreset::raisedBed, BedKind::raisedBed, BedLayout::rows, 0.3, 0.0, true},
           {"greenhouse 4", BedConfig::autoFor(BedKind::greenhouse, 4), BedPreset::greenhouse, BedKind::greenhouse, BedLayout::rows, 0.9, 0.6, true},
           {"unplanned", BedConfig::unplanned(), BedPreset::homeGarden, BedKind::bed, BedLayout::rows, 1.2, 0.3, false},
           {"unplanned field", BedConfig::unplanned(BedKind::field), BedPreset::field, BedKind::field, BedLayout::rows, 1.5, 0.0, false},
           {"patchwork on base", BedConfig::fromPreset(BedPreset::patchwork, base), BedPreset::patchwork, BedKind::greenhouse, BedLayout::patch, 2.0, 0.7, true},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.config.preset, c.preset);
    EXPECT_EQ(c.config.kind, c.kind);
    EXPECT_EQ(c.config.layout, c.layout);
    EXPECT_DOUBLE_EQ(c.config.stripWidthM, c.strip);
    EXPECT_DOUBLE_EQ(c.config.pathWidthM, c.path);
    EXPECT_EQ(c.config.planned, c.planned);
  }
}

TEST(BedConfig, ALayerReadsItsConfigurationThroughTheReader) {
  GardenLayerFields fields;
  fields.bedConfig = R"({"v":1,"layout":"patch","strip_w":"0.8"})";
  const GardenLayer layer(fields);
  const auto config = layer.bed<BedConfig>(&BedConfig::tryParse);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->layout, BedLayout::patch);
  EXPECT_DOUBLE_EQ(config->stripWidthM, 0.8);
}

}  // namespace
}  // namespace grv
