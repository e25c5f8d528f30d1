// The record the creation wizard hands over, and the site values it takes from a sample.
#include <gtest/gtest.h>

#include "app/1_presentation/garden/garden_creation_v2/garden_creation_answers.h"
#include "platform/json/json.h"

namespace grv {
namespace {

Json wizardTriangle() {
  return Json::parse(R"({"paths": [[{"type":"Point","coordinates":[10.0,50.0]},{"type":"Point","coordinates":[10.002,50.0]},
                         {"type":"Point","coordinates":[10.002,50.002]}]], "size": 31415})");
}

TEST(GardenCreationRecord, WhatTheUserGaveDecidesGeodataAndSiteData) {
  const DateTime at = DateTime::parse("2026-05-01T08:00:00Z").value();
  GardenSiteSample withValues;
  withValues.point = LatLng{50.001, 10.001};
  withValues.values = {{"ph", 6.4}};
  struct Case {
    const char* name;
    bool boundary;
    std::optional<LatLng> point;
    std::optional<GardenSiteSample> sample;
    std::optional<Json> geoData;
    bool siteData;
    const char* log;
  };
  const Case cases[] = {
      {"nothing entered", false, std::nullopt, std::nullopt, std::nullopt, false, "geo=none, site_data=none"},
      {"a picked point", false, LatLng{48.5, 9.25}, std::nullopt, Json::parse(R"({"coordinates": [9.25, 48.5]})"), false,
       "geo=point, site_data=none"},
      {"a boundary wins over the point", true, LatLng{48.5, 9.25}, std::nullopt, Json::object({{"paths", wizardTriangle()["paths"]}}),
       false, "geo=paths, site_data=none"},
      {"a sample with values", false, LatLng{50.001, 10.001}, withValues, Json::parse(R"({"coordinates": [10.001, 50.001]})"),
       true, "geo=point, site_data=yes"},
      {"a sample without values", false, LatLng{50.001, 10.001}, GardenSiteSample{}, Json::parse(R"({"coordinates": [10.001, 50.001]})"),
       false, "geo=point, site_data=none"},
  };
  for (const Case& c : cases) {
    GardenCreationAnswers answers;
    if (c.boundary) {
      ASSERT_TRUE(answers.setBoundary(wizardTriangle()));
    }
    answers.pickedPoint = c.point;
    if (c.sample) answers.applySample(*c.sample);
    const Garden record = answers.buildRecord("My garden", at);
    EXPECT_EQ(record.name, "My garden") << c.name;
    EXPECT_EQ(record.geoData, c.geoData) << c.name;
    EXPECT_EQ(record.siteData.has_value(), c.siteData) << c.name;
    if (c.siteData) {
      EXPECT_EQ(*record.siteData, c.sample->toSiteData(at)) << c.name;
    }
    EXPECT_EQ(record.size, c.boundary ? 31415 : 1000) << c.name;
    EXPECT_NE(GardenCreationAnswers::createLogLine(record).find(c.log), std::string::npos) << c.name;
  }
}

TEST(GardenCreationRecord, NothingEnteredGivesTheWizardsDefaults) {
  GardenCreationAnswers answers;
  answers.nameText = "   ";
  const Garden r = answers.buildRecord("My garden", DateTime());
  EXPECT_EQ(r.name, "My garden");
  EXPECT_FALSE(r.id);
  EXPECT_EQ(r.gardenType, GardenType::private_);
  EXPECT_EQ(r.hardinessZone, 6);
  EXPECT_EQ(r.soilType, SoilType::M);
  EXPECT_EQ(r.soilFertility, 4);
  EXPECT_EQ(r.phValue, 6.0);
  EXPECT_EQ(r.isActive, true);
  EXPECT_TRUE(r.soilConditions.empty());
  EXPECT_TRUE(r.landscapeType.empty());
  EXPECT_EQ(r.publicVisibility, "private");
  EXPECT_EQ(r.countryCode, "DE");
  EXPECT_FALSE(r.postalCode);
  EXPECT_EQ(r.publicDescription, "");
  EXPECT_EQ(GardenCreationAnswers::createLogLine(r), "GardenCreationV2 create: My garden, size=1000 m², geo=none, site_data=none");
}

TEST(GardenCreationSampling, APointIsSampledOnceInARowAndHandEditedValuesStay) {
  GardenCreationAnswers answers;
  EXPECT_FALSE(answers.nextSamplePoint()) << "no point, nothing to sample";
  answers.pickedPoint = LatLng{47.123456, 11.0};
  ASSERT_TRUE(answers.nextSamplePoint());
  EXPECT_EQ(answers.sampledKey, "47.12346,11.00000");
  answers.pickedPoint = LatLng{47.123459, 11.000001};
  EXPECT_FALSE(answers.nextSamplePoint()) << "the same key to 5 decimals";

  answers.editFertility(2);
  answers.editConditions({SoilConditions::W});
  answers.soilConditions = {SoilConditions::W};
  GardenSiteSample s;
  s.values = {{"hardiness", 3.0}};
  s.hardinessZone = 8;
  s.soilType = SoilType::T;
  s.soilFertility = 6;
  s.soilConditions = {SoilConditions::R};
  answers.applySample(s);
  EXPECT_EQ(answers.hardinessZone, 8);
  EXPECT_EQ(answers.soilType, SoilType::T);
  EXPECT_EQ(answers.soilFertility, 2) << "edited by hand";
  EXPECT_EQ(answers.soilConditions, std::vector<SoilConditions>{SoilConditions::W}) << "edited by hand";
  EXPECT_EQ(answers.phValue, 6.0) << "not in the sample: kept";
  EXPECT_TRUE(answers.zoneDetected());
  EXPECT_TRUE(answers.soilDetected());
  EXPECT_FALSE(answers.fertilityDetected()) << "fertility edited, no pH sampled";

  GardenCreationAnswers fresh;
  fresh.soilConditions = {SoilConditions::R};
  GardenSiteSample stony;
  stony.soilConditions = {SoilConditions::R, SoilConditions::D};
  fresh.applySample(stony);
  EXPECT_EQ(fresh.soilConditions, (std::vector<SoilConditions>{SoilConditions::R, SoilConditions::D})) << "appended, never doubled";
}

TEST(GardenCreationAnswersRules, ManualSizesAndBiomesAndTypeGroups) {
  GardenCreationAnswers answers;
  EXPECT_FALSE(answers.setManualSize(std::nullopt));
  EXPECT_FALSE(answers.setManualSize(0));
  EXPECT_FALSE(answers.setManualSize(-5));
  EXPECT_EQ(answers.draft.size, 1000);
  EXPECT_TRUE(answers.setManualSize(250));
  EXPECT_EQ(answers.draft.size, 250);
  EXPECT_FALSE(answers.setBoundary(Json::parse(R"({"size": 10})"))) << "no paths";

  answers.toggleLandscape(Ecosystem::W);
  answers.toggleLandscape(Ecosystem::F);
  answers.toggleLandscape(Ecosystem::W);
  EXPECT_EQ(answers.landscapeTypes, std::vector<Ecosystem>{Ecosystem::F});

  const auto all = wizardTypeGroups(false);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].types.size() + all[1].types.size() + all[2].types.size(), 15u) << "every type but open";
  const auto first = wizardTypeGroups(true);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].types, (std::vector<GardenType>{GardenType::private_, GardenType::forestgarden}));
  EXPECT_EQ(first[1].types, (std::vector<GardenType>{GardenType::market, GardenType::agroforest, GardenType::woods}));
  EXPECT_EQ(first[2].types, std::vector<GardenType>{GardenType::community});
  EXPECT_STREQ(wizardSteps()[3].id, "results") << "the site values come before the landscape";
}

}  // namespace
}  // namespace grv
