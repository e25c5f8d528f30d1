// The 32 layers of the site rasters' catalogue, in their fixed order.
#include "app/1_presentation/garden/g-planning/geodata/geo_overlay/geo_raster_layer.h"

namespace grv {

namespace {

constexpr double kGeoCatWorldN = 84, kGeoCatWorldS = -60, kGeoCatWorldE = 180, kGeoCatWorldW = -180;
constexpr double kGeoCatDeN = 55.0318, kGeoCatDeS = 47.1128, kGeoCatDeE = 15.791, kGeoCatDeW = 5.5459;

const char* const kGeoCatChelsaBased = "tGEO_ATTR_CHELSA_BASED";
const char* const kGeoCatSoilGridsCalc = "© ISRIC — SoilGrids, CC BY 4.0 · CHELSA · AWS Terrain Tiles";
const char* const kGeoCatSoilGrids = "© ISRIC — World Soil Information, SoilGrids, CC BY 4.0";
const char* const kGeoCatChelsa = "CHELSA V2.1 (CC0)";

using GeoCatColors = std::vector<std::uint32_t>;
using GeoCatStops = std::vector<double>;

const GeoCatColors kGeoCatRainfallColors{0xFFB04A1F, 0xFFD97A2B, 0xFFE8C04A, 0xFFC9D65A, 0xFF8FC15A,
                                         0xFF4FA86B, 0xFF2E8BA8, 0xFF215A9E, 0xFF153377};
const GeoCatColors kGeoCatWaterBalanceColors{0xFF8B2E1F, 0xFFC45A2E, 0xFFE09A4A, 0xFFEEDC82,
                                             0xFF9FC9B0, 0xFF3E9BC0, 0xFF215A9E, 0xFF152E70};
const GeoCatColors kGeoCatTemperatureColors{0xFF2C509E, 0xFF3E9BC0, 0xFF7FC17A, 0xFFE3D15A,
                                            0xFFE89A3C, 0xFFD15A2E, 0xFF9E2A1F};
const GeoCatColors kGeoCatHardinessColors{
    0xFFECEAFF, 0xFFD8DAFF, 0xFFB1B8FF, 0xFF7694D6, 0xFF276C84, 0xFF006568, 0xFF007F84, 0xFF0B949E, 0xFF22A2B9,
    0xFF47BAD2, 0xFF7BD9E8, 0xFFAFEED6, 0xFFE2FA9A, 0xFFFDF25D, 0xFFFED71F, 0xFFFFBA08, 0xFFFF9B16, 0xFFFF7D1D,
    0xFFFE611C, 0xFFFE491C, 0xFFFF3620, 0xFFEF5819, 0xFFCEB008, 0xFF8ECC09, 0xFF30AE1A, 0xFF009E23};
const GeoCatColors kGeoCatSoilColors{0xFF8B3A2F, 0xFFB55A2E, 0xFFD99A3C, 0xFFE3C74E,
                                     0xFFA9C24E, 0xFF5BA150, 0xFF246B38};
const GeoCatColors kGeoCatTemperatureWorldColors{0xFF2C2880, 0xFF2C509E, 0xFF3E9BC0, 0xFF7FC17A,
                                                 0xFFE3D15A, 0xFFE89A3C, 0xFF9E2A1F};
const GeoCatColors kGeoCatRainfallWorldColors{0xFF8B3A1F, 0xFFD97A2B, 0xFFE8C04A, 0xFF8FC15A,
                                              0xFF4FA86B, 0xFF2E8BA8, 0xFF215A9E, 0xFF153377};
const GeoCatColors kGeoCatKoppenColors{
    0x00000000, 0xFF0000FF, 0xFF0078FF, 0xFF46AAFA, 0xFF46AAFA, 0xFFFF9696, 0xFFFF0000, 0xFFFFDC64,
    0xFFF5A500, 0xFFC8FF50, 0xFF64FF50, 0xFF32C800, 0xFFFFFF00, 0xFFC8C800, 0xFF969600, 0xFF96FF96,
    0xFF64C864, 0xFF329632, 0xFF00FFFF, 0xFF37C8FF, 0xFF007D7D, 0xFF00465F, 0xFFFF00FF, 0xFFC800C8,
    0xFF963296, 0xFF966496, 0xFFAAAFFF, 0xFF5A78DC, 0xFF4B50B4, 0xFF320087, 0xFFB2B2B2, 0xFF666666};
const GeoCatColors kGeoCatPhColors{0xFF8B1A1A, 0xFFC44A2E, 0xFFE09A3C, 0xFF5BA150, 0xFF7BC1A8, 0xFF3E9BC0, 0xFF4A3C9E};
const GeoCatColors kGeoCatCoarseColors{0xFF5B3A22, 0xFF8B6B45, 0xFFB5A082, 0xFFC9C4BC, 0xFF9A9A9A, 0xFF6B6B6B};
const GeoCatColors kGeoCatTextureColors{0xFFEBD98C, 0xFFD9B368, 0xFFA9793F, 0xFFC9BC94, 0xFF9C4A2E};
const GeoCatColors kGeoCatContinentalityColors{0xFF2E8BA8, 0xFF7FC17A, 0xFFE3D15A, 0xFFE89A3C,
                                               0xFFD15A2E, 0xFF9E2A1F, 0xFF5A1510};
const GeoCatColors kGeoCatDryColors{0xFF8B3A1F, 0xFFD97A2B, 0xFFE8C04A, 0xFF8FC15A, 0xFF4FA86B, 0xFF2E8BA8, 0xFF215A9E};
const GeoCatColors kGeoCatRainSeasonColors{0xFF215A9E, 0xFF2E8BA8, 0xFF8FC15A, 0xFFE3D15A,
                                           0xFFE89A3C, 0xFFD15A2E, 0xFF9E2A1F};
const GeoCatColors kGeoCatGrowingColors{0xFF8B3A1F, 0xFFB55A2E, 0xFFD99A3C, 0xFFE3D15A,
                                        0xFFA9C24E, 0xFF5BA150, 0xFF246B38};
const GeoCatColors kGeoCatWarmthColors{0xFFFFFFFF, 0xFF2F6FD0, 0xFFF2D32E, 0xFFF08A24, 0xFFD2322A, 0xFF2E9E4A};
const GeoCatColors kGeoCatSnowColors{0xFFEDEAD8, 0xFFB0D0E0, 0xFF7BB0D6, 0xFF478CC0,
                                     0xFF2C609E, 0xFF1A3A77, 0xFF0E1E4A};
const GeoCatColors kGeoCatFrostColors{0xFFF2EAC8, 0xFFE0C0D0, 0xFFC48CC0, 0xFF9E5AB0,
                                      0xFF743A9E, 0xFF4A2880, 0xFF2C185A};
const GeoCatColors kGeoCatMoistureColors{0xFF8B2E1F, 0xFFC45A2E, 0xFFE09A4A, 0xFFEEDC82,
                                         0xFF9FC9B0, 0xFF3E9BC0, 0xFF153377};

const std::vector<std::string> kGeoCatHardinessLabels{"1a",
                                                      "1b · -48,3 °C",
                                                      "2a · -45,6 °C",
                                                      "2b · -42,8 °C",
                                                      "3a · -40,0 °C",
                                                      "3b · -37,2 °C",
                                                      "4a · -34,4 °C",
                                                      "4b · -31,7 °C",
                                                      "5a · -28,9 °C",
                                                      "5b · -26,1 °C",
                                                      "6a · -23,3 °C",
                                                      "6b · -20,6 °C",
                                                      "7a · -17,8 °C",
                                                      "7b · -15,0 °C",
                                                      "8a · -12,2 °C",
                                                      "8b · -9,4 °C",
                                                      "9a · -6,7 °C",
                                                      "9b · -3,9 °C",
                                                      "10a · -1,1 °C",
                                                      "10b · 1,7 °C",
                                                      "11a · 4,4 °C",
                                                      "11b · 7,2 °C",
                                                      "12a · 10,0 °C",
                                                      "12b · 12,8 °C",
                                                      "13a · 15,6 °C",
                                                      "13b · 18,3 °C"};
const std::vector<std::string> kGeoCatHardinessLabelsF{
    "1a",          "1b · -55 °F", "2a · -50 °F", "2b · -45 °F", "3a · -40 °F", "3b · -35 °F", "4a · -30 °F",
    "4b · -25 °F", "5a · -20 °F", "5b · -15 °F", "6a · -10 °F", "6b · -5 °F",  "7a · 0 °F",   "7b · 5 °F",
    "8a · 10 °F",  "8b · 15 °F",  "9a · 20 °F",  "9b · 25 °F",  "10a · 30 °F", "10b · 35 °F", "11a · 40 °F",
    "11b · 45 °F", "12a · 50 °F", "12b · 55 °F", "13a · 60 °F", "13b · 65 °F"};
const std::vector<std::string> kGeoCatKoppenKeys{
    "tKOPPEN_NONE", "tKOPPEN_AF",  "tKOPPEN_AM",  "tKOPPEN_AS",  "tKOPPEN_AW",  "tKOPPEN_BWK", "tKOPPEN_BWH",
    "tKOPPEN_BSK",  "tKOPPEN_BSH", "tKOPPEN_CFA", "tKOPPEN_CFB", "tKOPPEN_CFC", "tKOPPEN_CSA", "tKOPPEN_CSB",
    "tKOPPEN_CSC",  "tKOPPEN_CWA", "tKOPPEN_CWB", "tKOPPEN_CWC", "tKOPPEN_DFA", "tKOPPEN_DFB", "tKOPPEN_DFC",
    "tKOPPEN_DFD",  "tKOPPEN_DSA", "tKOPPEN_DSB", "tKOPPEN_DSC", "tKOPPEN_DSD", "tKOPPEN_DWA", "tKOPPEN_DWB",
    "tKOPPEN_DWC",  "tKOPPEN_DWD", "tKOPPEN_ET",  "tKOPPEN_EF"};
const std::vector<std::string> kGeoCatTextureKeys{"tSOILTEX_SAND", "tSOILTEX_SANDY_LOAM", "tSOILTEX_LOAM",
                                                  "tSOILTEX_SILT", "tSOILTEX_CLAY"};
const std::vector<std::string> kGeoCatFertilityComponents{"nfk_world", "ph_world", "coarse_world"};

// The parts every layer has, in one call.
// The translation keys of a layer's title, bar ends and at-centre sentence.
struct GeoCatKeys {
  const char* label;
  const char* low;
  const char* high;
  const char* atCenter;
};

GeoRasterLayer geoCatLayer(const char* id, std::optional<std::string> group, int priority, const char* icon,
                           const GeoCatKeys& keys, const char* unit, int decimals, double scale, double offset,
                           const char* attribution) {
  GeoRasterLayer l;
  l.id = id;
  l.group = std::move(group);
  l.priority = priority;
  l.icon = icon;
  l.labelKey = keys.label;
  l.lowKey = keys.low;
  l.highKey = keys.high;
  l.atCenterKey = keys.atCenter;
  l.unit = unit;
  l.decimals = decimals;
  l.scale = scale;
  l.offset = offset;
  l.attribution = attribution;
  l.north = kGeoCatWorldN;
  l.south = kGeoCatWorldS;
  l.east = kGeoCatWorldE;
  l.west = kGeoCatWorldW;
  return l;
}

void geoCatInGermany(GeoRasterLayer& l) {
  l.north = kGeoCatDeN;
  l.south = kGeoCatDeS;
  l.east = kGeoCatDeE;
  l.west = kGeoCatDeW;
  l.country = "DE";
}

void geoCatFiles(GeoRasterLayer& l, const char* data, const char* color = nullptr) {
  l.dataAsset = std::string("assets/geodata/") + data;
  if (color) l.colorAsset = std::string("assets/geodata/") + color;
}

void geoCatTiles(GeoRasterLayer& l, const char* name, int maxNativeZoom = 6, int version = 1) {
  l.urlPath = std::string("/tiles/") + name + "/{z}/{x}/{y}.png";
  l.maxNativeZoom = maxNativeZoom;
  l.version = version;
}

void geoCatRamp(GeoRasterLayer& l, const GeoCatColors& colors, std::optional<GeoCatStops> stops) {
  l.colors = colors;
  l.stops = std::move(stops);
}

// Rows 20 to 32: world climate layers of their own group, values on the geodata
// server.
GeoRasterLayer geoCatClimateLayer(const char* id, const char* icon, const GeoCatKeys& keys, const char* unit,
                                  int decimals, double scale, double offset, const GeoCatColors& colors,
                                  GeoCatStops stops) {
  GeoRasterLayer l = geoCatLayer(id, std::string(id), 0, icon, keys, unit, decimals, scale, offset, kGeoCatChelsa);
  l.valuesPath = std::string("/tiles/values/") + id + "_data.png";
  geoCatTiles(l, id);
  geoCatRamp(l, colors, std::move(stops));
  return l;
}

std::vector<GeoRasterLayer> buildGeoCatalogue() {
  std::vector<GeoRasterLayer> c;
  c.reserve(32);
  {  // 1
    auto l = geoCatLayer("rainfall", "rainfall", 10, "grain",
                         GeoCatKeys{"tRAINFALL_OVERLAY", "tRAINFALL_DRY", "tRAINFALL_WET", "tRAINFALL_AT_CENTER"},
                         "mm/a", 0, 1, 0, "tGEO_ATTR_DWD");
    geoCatInGermany(l);
    geoCatFiles(l, "rainfall_de_data.png", "rainfall_de_color.png");
    geoCatRamp(l, kGeoCatRainfallColors, GeoCatStops{400, 550, 650, 750, 850, 1000, 1300, 1800, 2500});
    c.push_back(std::move(l));
  }
  {  // 2
    auto l = geoCatLayer(
        "water_balance", std::nullopt, 0, "balance",
        GeoCatKeys{"tWATER_BALANCE_OVERLAY", "tWATER_BALANCE_LOW", "tWATER_BALANCE_HIGH", "tWATER_BALANCE_AT_CENTER"},
        "mm/a", 0, 1, 1000, "tGEO_ATTR_DWD");
    geoCatInGermany(l);
    geoCatFiles(l, "water_balance_de_data.png", "water_balance_de_color.png");
    geoCatRamp(l, kGeoCatWaterBalanceColors, GeoCatStops{-300, -150, -50, 0, 150, 400, 900, 2000});
    c.push_back(std::move(l));
  }
  {  // 3
    auto l = geoCatLayer(
        "temperature", "temperature", 10, "thermostat",
        GeoCatKeys{"tTEMPERATURE_OVERLAY", "tTEMPERATURE_LOW", "tTEMPERATURE_HIGH", "tTEMPERATURE_AT_CENTER"}, "°C", 1,
        10, 1000, "tGEO_ATTR_DWD");
    geoCatInGermany(l);
    geoCatFiles(l, "temperature_de_data.png", "temperature_de_color.png");
    geoCatRamp(l, kGeoCatTemperatureColors, GeoCatStops{3, 5, 7, 8.5, 10, 11.5, 13});
    c.push_back(std::move(l));
  }
  {  // 4
    auto l = geoCatLayer("hardiness", "hardiness", 10, "ac_unit",
                         GeoCatKeys{"tHARDINESS_OVERLAY", "tHARDINESS_LOW", "tHARDINESS_HIGH", "tHARDINESS_AT_CENTER"},
                         "Zone", 0, 1, 0, kGeoCatChelsaBased);
    geoCatInGermany(l);
    geoCatFiles(l, "hardiness_de_data.png", "hardiness_de_color.png");
    geoCatRamp(l, kGeoCatHardinessColors, std::nullopt);
    l.categories = kGeoCatHardinessLabels;
    l.categoriesFahrenheit = kGeoCatHardinessLabelsF;
    c.push_back(std::move(l));
  }
  {  // 5
    auto l = geoCatLayer("soil", std::nullopt, 0, "landscape",
                         GeoCatKeys{"tSOIL_OVERLAY", "tSOIL_LOW", "tSOIL_HIGH", "tSOIL_AT_CENTER"}, "SQR", 0, 1, 0,
                         "tGEO_ATTR_BGR");
    geoCatInGermany(l);
    l.north = 55.0033;
    l.south = 46.9613;
    l.east = 15.6621;
    l.west = 5.4237;
    l.outOf = 100;
    geoCatFiles(l, "soil_de_data.png", "soil_de_color.png");
    geoCatRamp(l, kGeoCatSoilColors, GeoCatStops{15, 30, 45, 60, 72, 85, 99});
    c.push_back(std::move(l));
  }
  {  // 6
    auto l = geoCatLayer(
        "temperature_world", "temperature", 0, "thermostat",
        GeoCatKeys{"tTEMPERATURE_OVERLAY", "tTEMPERATURE_LOW", "tTEMPERATURE_HIGH", "tTEMPERATURE_AT_CENTER"}, "°C", 1,
        5, 250, kGeoCatChelsaBased);
    geoCatFiles(l, "temperature_world_data.png");
    geoCatTiles(l, "temperature");
    geoCatRamp(l, kGeoCatTemperatureWorldColors, GeoCatStops{-25, -10, 0, 7, 14, 22, 30});
    c.push_back(std::move(l));
  }
  {  // 7
    auto l = geoCatLayer("rainfall_world", "rainfall", 0, "grain",
                         GeoCatKeys{"tRAINFALL_OVERLAY", "tRAINFALL_DRY", "tRAINFALL_WET", "tRAINFALL_AT_CENTER"},
                         "mm/a", 0, 0.05, 0, kGeoCatChelsaBased);
    geoCatFiles(l, "rainfall_world_data.png");
    geoCatTiles(l, "rainfall");
    geoCatRamp(l, kGeoCatRainfallWorldColors, GeoCatStops{0, 150, 400, 800, 1400, 2500, 4000, 8000});
    c.push_back(std::move(l));
  }
  {  // 8
    auto l = geoCatLayer("hardiness_world", "hardiness", 0, "ac_unit",
                         GeoCatKeys{"tHARDINESS_OVERLAY", "tHARDINESS_LOW", "tHARDINESS_HIGH", "tHARDINESS_AT_CENTER"},
                         "Zone", 0, 1, 0, "CHELSA V2.1 (CC0) · GHCN-Daily (NOAA)");
    geoCatFiles(l, "hardiness_world_data.png", "hardiness_world_color.png");
    geoCatRamp(l, kGeoCatHardinessColors, std::nullopt);
    l.categories = kGeoCatHardinessLabels;
    l.categoriesFahrenheit = kGeoCatHardinessLabelsF;
    c.push_back(std::move(l));
  }
  {  // 9
    auto l = geoCatLayer("koppen", std::nullopt, 0, "public",
                         GeoCatKeys{"tKOPPEN_OVERLAY", "tKOPPEN_LOW", "tKOPPEN_HIGH", "tKOPPEN_AT_CENTER"}, "", 0, 1, 0,
                         "CHELSA V2.1 kg0 (CC0) · Varnholt et al. 2006");
    geoCatFiles(l, "koppen_world_data.png");
    geoCatTiles(l, "koppen");
    geoCatRamp(l, kGeoCatKoppenColors, std::nullopt);
    l.categories = kGeoCatKoppenKeys;
    l.categoriesAreKeys = true;
    l.showRampLabels = false;
    c.push_back(std::move(l));
  }
  {  // 10
    auto l =
        geoCatLayer("fertility2_world", "fertility2", 0, "eco",
                    GeoCatKeys{"tFERTILITY2_OVERLAY", "tFERTILITY2_LOW", "tFERTILITY2_HIGH", "tFERTILITY2_AT_CENTER"},
                    "Index", 0, 1, 0, kGeoCatSoilGridsCalc);
    geoCatFiles(l, "fertility2_world_data.png");
    geoCatTiles(l, "fertility2_world", 5, 4);
    geoCatRamp(l, kGeoCatSoilColors, GeoCatStops{0, 20, 35, 50, 65, 80, 100});
    l.hidden = true;
    l.ownClassification = true;
    l.outOf = 100;
    l.infoKey = "tFERTILITY2_INFO";
    l.breakdownKey = "tFERTILITY2_BREAKDOWN";
    l.components = kGeoCatFertilityComponents;
    c.push_back(std::move(l));
  }
  {  // 11
    auto l = geoCatLayer("cropland_world", "cropland", 0, "agriculture",
                         GeoCatKeys{"tCROPLAND_OVERLAY", "tCROPLAND_LOW", "tCROPLAND_HIGH", "tCROPLAND_AT_CENTER"},
                         "Index", 0, 1, 0, kGeoCatSoilGridsCalc);
    geoCatFiles(l, "cropland_world_data.png");
    geoCatTiles(l, "cropland_world", 5);
    geoCatRamp(l, kGeoCatSoilColors, GeoCatStops{0, 20, 35, 50, 65, 80, 100});
    l.hidden = true;
    l.ownClassification = true;
    l.outOf = 100;
    l.infoKey = "tCROPLAND_INFO";
    l.breakdownKey = "tFERTILITY2_BREAKDOWN";
    l.components = kGeoCatFertilityComponents;
    c.push_back(std::move(l));
  }
  {  // 12
    auto l =
        geoCatLayer("fertility_calc", "fertility_calc", 0, "eco",
                    GeoCatKeys{"tFERTILITY2_OVERLAY", "tFERTILITY2_LOW", "tFERTILITY2_HIGH", "tFERTILITY2_AT_CENTER"},
                    "Index", 0, 1, 0, kGeoCatSoilGridsCalc);
    geoCatRamp(l, kGeoCatSoilColors, GeoCatStops{0, 20, 35, 50, 65, 80, 100});
    l.computed = true;
    l.ownClassification = true;
    l.outOf = 100;
    l.infoKey = "tFERTILITY2_INFO";
    c.push_back(std::move(l));
  }
  {  // 13
    auto l =
        geoCatLayer("ph_world", "ph", 0, "science", GeoCatKeys{"tPH_OVERLAY", "tPH_LOW", "tPH_HIGH", "tPH_AT_CENTER"},
                    "pH", 1, 10, 0, kGeoCatSoilGrids);
    geoCatFiles(l, "ph_world_data.png");
    geoCatTiles(l, "ph_world", 5);
    geoCatRamp(l, kGeoCatPhColors, GeoCatStops{3.5, 4.5, 5.5, 6.5, 7.3, 8.2, 9.5});
    c.push_back(std::move(l));
  }
  {  // 14
    auto l = geoCatLayer("coarse_world", "coarse", 0, "grain",
                         GeoCatKeys{"tCOARSE_OVERLAY", "tCOARSE_LOW", "tCOARSE_HIGH", "tCOARSE_AT_CENTER"}, "Vol.-%", 0,
                         2, 0, kGeoCatSoilGrids);
    geoCatFiles(l, "coarse_world_data.png");
    geoCatTiles(l, "coarse_world", 5);
    geoCatRamp(l, kGeoCatCoarseColors, GeoCatStops{0, 10, 25, 45, 70, 100});
    c.push_back(std::move(l));
  }
  {  // 15
    auto l =
        geoCatLayer("nfk_world", std::nullopt, 0, "water_drop",
                    GeoCatKeys{"tFERTILITY2_OVERLAY", "tFERTILITY2_LOW", "tFERTILITY2_HIGH", "tFERTILITY2_AT_CENTER"},
                    "Vol.-%", 1, 4, 0, kGeoCatSoilGrids);
    geoCatFiles(l, "nfk_world_data.png");
    geoCatRamp(l, kGeoCatSoilColors, std::nullopt);
    l.hidden = true;
    c.push_back(std::move(l));
  }
  {  // 16
    auto l = geoCatLayer("fertility_world", "fertility", 0, "spa",
                         GeoCatKeys{"tFERTILITY_OVERLAY", "tFERTILITY_LOW", "tFERTILITY_HIGH", "tFERTILITY_AT_CENTER"},
                         "Index", 0, 1, 0, kGeoCatSoilGrids);
    geoCatFiles(l, "fertility_world_data.png");
    geoCatTiles(l, "fertility_world", 5);
    geoCatRamp(l, kGeoCatSoilColors, GeoCatStops{0, 100});
    l.outOf = 100;
    c.push_back(std::move(l));
  }
  {  // 17
    auto l = geoCatLayer(
        "soiltexture_world", "soiltexture", 0, "texture",
        GeoCatKeys{"tSOILTEXTURE_OVERLAY", "tSOILTEXTURE_LOW", "tSOILTEXTURE_HIGH", "tSOILTEXTURE_AT_CENTER"}, "KA5", 0,
        1, 0, kGeoCatSoilGrids);
    geoCatFiles(l, "soiltexture_world_data.png");
    geoCatTiles(l, "soiltexture_world", 5);
    geoCatRamp(l, kGeoCatTextureColors, std::nullopt);
    l.categories = kGeoCatTextureKeys;
    l.categoriesAreKeys = true;
    c.push_back(std::move(l));
  }
  {  // 18
    auto l = geoCatLayer("fertility", "fertility", 10, "spa",
                         GeoCatKeys{"tFERTILITY_OVERLAY", "tFERTILITY_LOW", "tFERTILITY_HIGH", "tFERTILITY_AT_CENTER"},
                         "Index", 0, 1, 0, kGeoCatSoilGrids);
    geoCatInGermany(l);
    geoCatFiles(l, "fertility_de_data.png", "fertility_de_color.png");
    geoCatRamp(l, kGeoCatSoilColors, GeoCatStops{0, 100});
    l.outOf = 100;
    c.push_back(std::move(l));
  }
  {  // 19
    auto l = geoCatLayer(
        "soiltexture", "soiltexture", 10, "texture",
        GeoCatKeys{"tSOILTEXTURE_OVERLAY", "tSOILTEXTURE_LOW", "tSOILTEXTURE_HIGH", "tSOILTEXTURE_AT_CENTER"}, "KA5", 0,
        1, 0, kGeoCatSoilGrids);
    geoCatInGermany(l);
    geoCatFiles(l, "soiltexture_de_data.png", "soiltexture_de_color.png");
    geoCatRamp(l, kGeoCatTextureColors, std::nullopt);
    l.categories = kGeoCatTextureKeys;
    l.categoriesAreKeys = true;
    c.push_back(std::move(l));
  }
  {  // 20
    auto l =
        geoCatClimateLayer("continentality", "thermostat",
                           GeoCatKeys{"tCONTINENTALITY_OVERLAY", "tCONTINENTALITY_LOW", "tCONTINENTALITY_HIGH",
                                      "tCONTINENTALITY_AT_CENTER"},
                           "", 0, 10, 0, kGeoCatContinentalityColors, GeoCatStops{0, 200, 450, 650, 850, 1100, 1400});
    l.hintKey = "tCONTINENTALITY_HINT";
    c.push_back(std::move(l));
  }
  c.push_back(geoCatClimateLayer(
      "summer_heat", "wb_sunny",
      GeoCatKeys{"tSUMMERHEAT_OVERLAY", "tSUMMERHEAT_LOW", "tSUMMERHEAT_HIGH", "tSUMMERHEAT_AT_CENTER"}, "°C", 0, 100,
      5000, kGeoCatTemperatureColors, GeoCatStops{-5, 5, 15, 22, 28, 34, 42}));
  c.push_back(
      geoCatClimateLayer("dry_month", "water_drop",
                         GeoCatKeys{"tDRYMONTH_OVERLAY", "tDRYMONTH_LOW", "tDRYMONTH_HIGH", "tDRYMONTH_AT_CENTER"},
                         "mm", 0, 10, 0, kGeoCatDryColors, GeoCatStops{0, 10, 30, 60, 100, 200, 400}));
  {  // 23
    auto l = geoCatClimateLayer(
        "rain_seasonality", "grain",
        GeoCatKeys{"tRAINSEASON_OVERLAY", "tRAINSEASON_LOW", "tRAINSEASON_HIGH", "tRAINSEASON_AT_CENTER"}, "%", 0, 100,
        0, kGeoCatRainSeasonColors, GeoCatStops{0, 20, 40, 60, 90, 130, 180});
    l.hintKey = "tRAINSEASON_HINT";
    c.push_back(std::move(l));
  }
  c.push_back(geoCatClimateLayer(
      "growing_season", "calendar_month",
      GeoCatKeys{"tGROWSEASON_OVERLAY", "tGROWSEASON_LOW", "tGROWSEASON_HIGH", "tGROWSEASON_AT_CENTER"}, "tUNIT_DAYS",
      0, 100, 0, kGeoCatGrowingColors, GeoCatStops{0, 60, 120, 200, 280, 340, 365}));
  c.push_back(
      geoCatClimateLayer("growing_rain", "grain",
                         GeoCatKeys{"tGROWRAIN_OVERLAY", "tGROWRAIN_LOW", "tGROWRAIN_HIGH", "tGROWRAIN_AT_CENTER"},
                         "mm", 0, 2, 0, kGeoCatDryColors, GeoCatStops{0, 150, 400, 800, 1400, 2500, 4000}));
  c.push_back(
      geoCatClimateLayer("growing_temp", "thermostat",
                         GeoCatKeys{"tGROWTEMP_OVERLAY", "tGROWTEMP_LOW", "tGROWTEMP_HIGH", "tGROWTEMP_AT_CENTER"},
                         "°C", 1, 100, 5000, kGeoCatTemperatureColors, GeoCatStops{0, 7, 12, 16, 20, 25, 30}));
  {  // 27
    auto l = geoCatClimateLayer("heat_sum", "local_fire_department",
                                GeoCatKeys{"tHEATSUM_OVERLAY", "tHEATSUM_LOW", "tHEATSUM_HIGH", "tHEATSUM_AT_CENTER"},
                                "°C·d", 0, 5, 0, kGeoCatTemperatureColors,
                                GeoCatStops{0, 1000, 2000, 3000, 4500, 6500, 9000});
    l.hintKey = "tHEATSUM_HINT";
    c.push_back(std::move(l));
  }
  {  // 28: reads the heat-sum values image and draws its own zones
    auto l = geoCatLayer("warmth_zone", "warmth_zone", 0, "local_fire_department",
                         GeoCatKeys{"tWARMTHZONE_OVERLAY", "tHEATSUM_LOW", "tHEATSUM_HIGH", "tWARMTHZONE_AT_CENTER"},
                         "", 0, 5, 0, kGeoCatChelsa);
    l.valuesPath = "/tiles/values/heat_sum_data.png";
    geoCatRamp(l, kGeoCatWarmthColors, std::nullopt);
    l.categories = std::vector<std::string>{"–", "R", "M", "W", "S", "T"};
    l.ownClassification = true;
    l.hintKey = "tWARMTHZONE_HINT";
    l.infoKey = "tWARMTHZONE_INFO";
    c.push_back(std::move(l));
  }
  c.push_back(geoCatClimateLayer(
      "snow_days", "ac_unit", GeoCatKeys{"tSNOWDAYS_OVERLAY", "tSNOWDAYS_LOW", "tSNOWDAYS_HIGH", "tSNOWDAYS_AT_CENTER"},
      "tUNIT_DAYS", 0, 100, 0, kGeoCatSnowColors, GeoCatStops{0, 20, 60, 120, 200, 300, 365}));
  {  // 30
    auto l = geoCatClimateLayer(
        "frost_change", "ac_unit",
        GeoCatKeys{"tFROSTCHANGE_OVERLAY", "tFROSTCHANGE_LOW", "tFROSTCHANGE_HIGH", "tFROSTCHANGE_AT_CENTER"},
        "tUNIT_DAYS", 0, 100, 0, kGeoCatFrostColors, GeoCatStops{0, 20, 40, 70, 100, 130, 160});
    l.hintKey = "tFROSTCHANGE_HINT";
    c.push_back(std::move(l));
  }
  {  // 31
    auto l = geoCatClimateLayer(
        "moisture_index", "water_drop",
        GeoCatKeys{"tMOISTUREIDX_OVERLAY", "tMOISTUREIDX_LOW", "tMOISTUREIDX_HIGH", "tMOISTUREIDX_AT_CENTER"}, "mm", 0,
        2, 1000, kGeoCatMoistureColors, GeoCatStops{-200, -100, -30, 0, 80, 250, 800});
    l.valuesPath.reset();
    geoCatFiles(l, "cmi_world_data.png");
    l.hintKey = "tMOISTUREIDX_HINT";
    c.push_back(std::move(l));
  }
  {  // 32
    auto l =
        geoCatClimateLayer("growing_days", "calendar_month",
                           GeoCatKeys{"tGROWDAYS_OVERLAY", "tGROWDAYS_LOW", "tGROWDAYS_HIGH", "tGROWDAYS_AT_CENTER"},
                           "tUNIT_DAYS", 0, 1, 0, kGeoCatGrowingColors, GeoCatStops{0, 60, 120, 200, 280, 340, 365});
    l.valuesPath.reset();
    geoCatFiles(l, "ngd5_world_data.png");
    c.push_back(std::move(l));
  }
  return c;
}

}  // namespace

const std::vector<GeoRasterLayer>& geoRasterCatalogue() {
  static const std::vector<GeoRasterLayer> catalogue = buildGeoCatalogue();
  return catalogue;
}

}  // namespace grv
