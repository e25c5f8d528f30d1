// Plant codes as the views show them: climate letters, level labels, pollination icons, photo
// thumbnails, slugs and links, and who may overwrite a catalogue plant.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "app/3_domain/entities/plant.h"
#include "app/4_infrastructure/mappers/plant_codes.h"
#include "app/4_infrastructure/mappers/plant_deep_link.h"
#include "app/core/services/public_site.h"
#include "platform/i18n/asset_root.h"
#include "platform/i18n/translations.h"
#include "platform/json/json.h"

namespace grv {
namespace {

TEST(ClimatezoneMapper, LettersFromSliderPositionsAndBack) {
  struct ToCase {
    double from, to;
    const char* letters;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const ToCase& c : std::vector<ToCase>{{2.4, 4.4, "MWS"},
                                             {2.4, 4.5, "MWST"},  // 4.5 rounds up
                                             {3, 3, "W"},
                                             {4, 2, ""},
                                             {1, 5, "RMWST"},
                                             {0.4, 1.4, "R"},  // positions outside 1..5 add nothing
                                             {-1e300, 1e300, "RMWST"},
                                             {nan, 3, ""}}) {
    SCOPED_TRACE(std::to_string(c.from) + " .. " + std::to_string(c.to));
    EXPECT_EQ(ClimatezoneMapper::toClimateString(c.from, c.to), c.letters);
  }

  struct FromCase {
    const char* text;
    std::pair<double, double> positions;
  };
  for (const FromCase& c : std::vector<FromCase>{{"", {1, 5}}, {"WT", {3, 5}}, {"X", {5, 1}}, {"TMR", {1, 5}},
                                                 {"MWS", {2, 4}}, {"mws", {5, 1}}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ClimatezoneMapper::fromString(c.text), c.positions);
  }
}

TEST(PlantLevelLabels, SunAndMoistureLevelsHaveTextsAndOtherLevelsNone) {
  ASSERT_TRUE(translations().loadFromAssets("en"));
  EXPECT_EQ(textLabelSun(3), tr("tSUN3"));
  EXPECT_NE(textLabelSun(3), "tSUN3");  // an English text exists
  EXPECT_EQ(textLabelMoist(9), tr("tMOIST9"));
  EXPECT_NE(textLabelMoist(1), "tMOIST1");
  for (int level : {0, 4, -1}) EXPECT_EQ(textLabelSun(level), "") << level;
  for (int level : {0, 10}) EXPECT_EQ(textLabelMoist(level), "") << level;
}

TEST(PollinationIcon, CodeAndFirstBlossomColourChooseTheIcon) {
  struct Case {
    const char* code;
    std::optional<std::string> colour;
    const char* icon;
  };
  const std::string p = "assets/images/pollination";
  for (const Case& c : std::vector<Case>{
           {" 2PSF ", "Hellgrün, Weiß", "2PSFhellgruen"},
           {"1SF", "hellgrün", "1SFweiss"},  // 1SF has no light-green icon
           {"3SS", "purple", "3SSlila"},
           {"4MF", "Rotweiß", "4MFrotweiss"},
           {"4MF", "Ro\u0308tweiss", "4MFweiss"},  // a decomposed umlaut folds too: "roetweiss" has no icon
           {"1SF", "Gru\u0308n", "1SFgruen"},
           {"1SF", "white", "1SFweiss"},
           {"2PSF", std::nullopt, "2PSFweiss"},
           {"9X", "blau", "5Ugrau"},  // unknown codes are 5U
           {"7U", "rot", "7Ugrau"},
           {"5S", std::nullopt, "5Sgrau"},
       }) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(pollinationAssetPath(c.code, c.colour), p + c.icon + ".png");
  }
  EXPECT_EQ(normalizeFertilizationCode(" 3SS"), "3SS");
  EXPECT_EQ(normalizeFertilizationCode("3ss"), "5U");
}

// The drawn pictures the views name: every pollination icon the chooser can give, and the icon
// and growth-form mandala of every plant of the shipped seed catalogue, are among the assets.
TEST(PollinationIcon, EveryIconTheChooserNamesAndEverySeedPlantsPicturesAreAmongTheAssets) {
  const auto root = assetRoot();
  ASSERT_TRUE(root.has_value());
  auto assetExists = [&](const std::string& path) {
    return path.starts_with("assets/") && std::filesystem::is_regular_file(*root / path.substr(7));
  };
  std::set<std::string> icons;
  for (const char* code : {"1SF", "2PSF", "3SS", "4MF", "5S", "5U", "7U"}) {
    for (const char* colour : {"blau", "braun", "braungelb", "gelb", "gruen", "hellgelb", "hellgruen", "lila", "orange",
                               "pink", "rosa", "rot", "rotweiss", "weiss", "white", "green", "violett", "purple", ""})
      icons.insert(pollinationAssetPath(code, std::string(colour)));
  }
  EXPECT_EQ(icons.size(), 51u);
  for (const auto& icon : icons) EXPECT_TRUE(assetExists(icon)) << icon;

  std::ifstream in(*root / "seed" / "plants.json", std::ios::binary);
  const Json seed = Json::parse(in, nullptr, false);
  ASSERT_TRUE(seed.is_object() && seed["plants"].is_array());
  for (const Json& row : seed["plants"]) {
    auto plant = Plant::fromMap(row);
    ASSERT_TRUE(plant.has_value()) << row.value("name_latin", "?");
    SCOPED_TRACE(plant->name_latin);
    EXPECT_TRUE(assetExists(pollinationAssetPath(plant->selffertilization, plant->blossom_color)));
    EXPECT_TRUE(assetExists(plant->getMandalaBgImg()));
  }
}

TEST(PlantPollinationPicture, IsChosenByTheCatalogueOnceInstalled) {
  setPollinationAssetPathFn(pollinationAssetPath);
  Plant plant(1, "Apple", "Malus domestica");
  plant.selffertilization = "4MF";
  plant.blossom_color = "weiß, rosa";
  EXPECT_EQ(plant.getPollinationImg(), "assets/images/pollination4MFweiss.png");
  setPollinationAssetPathFn(nullptr);
}

TEST(PlantThumbnails, AddressOfACatalogueThumbnailAndTheSizeStep) {
  const std::string base = "https://db.example.org/storage/v1/object";
  struct UrlCase {
    std::string url;
    int size;
    std::optional<std::string> thumb;
  };
  for (const UrlCase& c : std::vector<UrlCase>{
           {base + "/sign/plant-images/12/image_fruit/Apple.JPG?token=abc&t=1", 400,
            base + "/public/plant-thumbs/400px/12/image_fruit/Apple.JPG"},
           {base + "/public/plant-images/12/varieties/boskoop/a.webp", 800,
            base + "/public/plant-thumbs/800px/12/varieties/boskoop/a.webp"},
           {base + "/public/plant-images/12/image_g_leaf/x.jpeg", 400,
            base + "/public/plant-thumbs/400px/12/image_g_leaf/x.jpeg"},
           {base + "/public/other-bucket/12/image_fruit/a.jpg", 400, std::nullopt},
           {base + "/public/plant-images/12/image_fruit/a.gif", 400, std::nullopt},
           {base + "/public/plant-images/abc/image_fruit/a.jpg", 400, std::nullopt},
           {"ftp://db.example.org/storage/v1/object/public/plant-images/12/image_fruit/a.jpg", 400, std::nullopt},
           {"", 400, std::nullopt},
       }) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(plantThumbUrl(c.url, c.size), c.thumb);
  }

  struct SizeCase {
    std::optional<int> width, height;
    std::optional<int> px;
  };
  for (const SizeCase& c : std::vector<SizeCase>{{320, 100, 400},
                                                 {321, std::nullopt, 800},
                                                 {640, 0, 800},
                                                 {641, 0, std::nullopt},
                                                 {std::nullopt, std::nullopt, std::nullopt},
                                                 {0, -5, std::nullopt},
                                                 {100, 500, 800}}) {
    EXPECT_EQ(plantThumbSizeFor(c.width, c.height), c.px)
        << c.width.value_or(-1) << " x " << c.height.value_or(-1);
  }
}

TEST(PlantDeepLink, SlugsFoldLettersAndSeparators) {
  struct Case {
    const char* name;
    const char* slug;
  };
  for (const Case& c : std::vector<Case>{{"Malus domestica 'Boskoop'", "malus_domestica_boskoop"},
                                         {"Crataegus × media", "crataegus_x_media"},
                                         {"Straße", "stra_e"},  // "ß" is no letter of the plant table
                                         {"  Ärger--über  ", "arger_uber"},
                                         {"'!?", ""}}) {
    EXPECT_EQ(PlantDeepLink::slugify(c.name), c.slug) << c.name;
  }
  for (const Case& c : std::vector<Case>{{"Weißer Klarapfel", "weisser-klarapfel"},
                                         {"Łódź", "lodz"},
                                         {"Ščedrý Žár", "scedry-zar"},
                                         {"Çà et là", "ca-et-la"},
                                         {"'!?", "variety"}}) {
    EXPECT_EQ(PlantDeepLink::varietySlugify(c.name), c.slug) << c.name;
  }
}

TEST(PlantDeepLink, LinksStartWithThePublicSiteAddress) {
  PublicSite::load({{PublicSite::kKey, "https://plants.example.org/"}});
  EXPECT_EQ(PlantDeepLink::urlFor("Malus domestica"), "https://plants.example.org/plants/malus_domestica");
  EXPECT_EQ(PlantDeepLink::urlForVariety("Malus domestica", "boskoop"),
            "https://plants.example.org/plants/malus_domestica/boskoop");

  PublicSite::load({{PublicSite::kKey, "javascript:alert(1)"}});  // not a site address: ignored
  EXPECT_EQ(PlantDeepLink::urlFor("Malus domestica"), "/plants/malus_domestica");
  PublicSite::unload();
}

TEST(CanUserOverwritePlant, AdministratorsAlwaysOthersByReadPermission) {
  Plant plant(1, "Apple", "Malus domestica");
  struct Case {
    const char* permission;
    bool allowed;
  };
  for (const Case& c : std::vector<Case>{
           {"USER+AI", true}, {" EDIT ", true}, {"AI", true}, {"USER", true}, {"user", false}, {"", false}, {"P", false}}) {
    plant.read_permission = c.permission;
    EXPECT_EQ(canUserOverwritePlant(plant, false), c.allowed) << c.permission;
    EXPECT_TRUE(canUserOverwritePlant(plant, true)) << c.permission;
  }
}

}  // namespace
}  // namespace grv
