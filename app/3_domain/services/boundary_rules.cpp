#include "app/3_domain/services/boundary_rules.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/plant.h"

namespace grv {

namespace {

using Kind = BoundaryPlantKind;
using Genera = std::vector<std::string>;

constexpr const char* kBoundaryCheckedAt = "2026-09-10";
// The federal civil code's neighbour article, which leaves the distances to the cantons; the
// pending cantons share it.
constexpr const char* kBoundarySwissCodeUrl = "https://www.fedlex.admin.ch/eli/cc/24/233_245_233/de#art_688";

double boundaryHeightOrZero(double height) { return std::isfinite(height) && height > 0 ? height : 0.0; }

BoundaryRule bdFixed(BoundaryWhen when, double metres, std::string label) {
  BoundaryRule r;
  r.when = std::move(when);
  r.baseM = metres;
  r.labelKey = std::move(label);
  return r;
}

BoundaryRule bdFactor(BoundaryWhen when, double factor, std::optional<double> maxM, std::string label) {
  BoundaryRule r;
  r.when = std::move(when);
  r.heightFactor = factor;
  r.maxM = maxM;
  r.labelKey = std::move(label);
  return r;
}

BoundaryRule bdExcess(BoundaryWhen when, double base, double excessAbove, double maxM, std::string label) {
  BoundaryRule r;
  r.when = std::move(when);
  r.baseM = base;
  r.excessAbove = excessAbove;
  r.maxM = maxM;
  r.labelKey = std::move(label);
  return r;
}

BoundaryWhen bdHedge(std::optional<double> maxHeight = std::nullopt, std::optional<double> minHeight = std::nullopt) {
  return BoundaryWhen{.hedge = true, .maxHeight = maxHeight, .minHeight = minHeight};
}

BoundaryWhen bdHeight(std::optional<double> maxHeight, std::optional<double> minHeight = std::nullopt) {
  return BoundaryWhen{.maxHeight = maxHeight, .minHeight = minHeight};
}

BoundaryWhen bdKinds(std::vector<Kind> kinds, std::optional<double> maxHeight = std::nullopt,
                     std::optional<double> minHeight = std::nullopt, Genera genera = {}) {
  return BoundaryWhen{.kinds = std::move(kinds), .maxHeight = maxHeight, .minHeight = minHeight,
                      .genera = std::move(genera)};
}

const std::vector<Kind> kBdTrees{Kind::tree, Kind::fruitTree};

void bdAppend(std::vector<BoundaryRule>& to, std::vector<BoundaryRule> more) {
  for (auto& r : more) to.push_back(std::move(r));
}

// One rule per step (upper height or none, distance), each above the previous step's height.
std::vector<BoundaryRule> bdHeightLadder(std::initializer_list<std::pair<std::optional<double>, double>> steps) {
  std::vector<BoundaryRule> rules;
  std::optional<double> previous;
  for (const auto& [upper, metres] : steps) {
    rules.push_back(bdFixed(bdHeight(upper, previous), metres, "tBD_C_ANY_PLANT"));
    previous = upper;
  }
  return rules;
}

std::vector<BoundaryRule> bdHedgeLadder(double a, double b, std::optional<double> excessAbove = std::nullopt) {
  std::vector<BoundaryRule> rules{
      bdFixed(bdHedge(a), 0.25, "tBD_C_HEDGE"),
      bdFixed(bdHedge(b, a), 0.5, "tBD_C_HEDGE"),
  };
  if (!excessAbove) {
    rules.push_back(bdFixed(bdHedge(std::nullopt, b), 0.75, "tBD_C_HEDGE"));
  } else {
    rules.push_back(bdFixed(bdHedge(*excessAbove, b), 0.75, "tBD_C_HEDGE"));
    rules.push_back(bdExcess(bdHedge(std::nullopt, *excessAbove), 0.75, *excessAbove, 3.0, "tBD_C_HEDGE_TALL"));
  }
  return rules;
}

std::vector<BoundaryRule> bdStrongWeakLadder(Genera shrubs, Genera veryStrong, std::optional<Genera> strong = {}) {
  std::vector<BoundaryRule> rules;
  rules.push_back(bdFixed(bdKinds(kBdTrees, {}, {}, std::move(veryStrong)), 4.0, "tBD_C_TREE_VERY_STRONG"));
  if (strong) rules.push_back(bdFixed(bdKinds(kBdTrees, {}, {}, std::move(*strong)), 2.0, "tBD_C_TREE_STRONG"));
  rules.push_back(bdFixed(bdKinds(kBdTrees), 1.5, "tBD_C_TREE_OTHER"));
  rules.push_back(bdFixed(bdKinds({Kind::shrub, Kind::berryShrub}, {}, {}, std::move(shrubs)), 1.0, "tBD_C_SHRUB_STRONG"));
  rules.push_back(bdFixed(bdKinds({Kind::shrub, Kind::berryShrub, Kind::vine}), 0.5, "tBD_C_SHRUB_OTHER"));
  return rules;
}

std::vector<BoundaryRule> bdTwoMetreList() {
  return {bdFixed(bdHeight(2.0), 0.5, "tBD_C_ANY_PLANT"), bdFixed(bdHeight(std::nullopt, 2.0), 2.0, "tBD_C_ANY_PLANT")};
}

BoundaryRule bdAnyPlant(double metres, std::string label) { return bdFixed(BoundaryWhen{}, metres, std::move(label)); }

struct BdSetSpec {
  const char* id;
  const char* name;
  const char* statute;
  const char* url;
  std::optional<int> prescription;
  std::vector<std::string> notes;
  std::vector<BoundaryRule> rules;
  BoundaryRuleStatus status = BoundaryRuleStatus::statute;
  BoundarySourceConfidence confidence = BoundarySourceConfidence::verified;
};

std::shared_ptr<const BoundaryRuleSet> bdSet(BdSetSpec spec) {
  auto set = std::make_shared<BoundaryRuleSet>();
  set->id = spec.id;
  set->name = spec.name;
  set->statute = spec.statute;
  set->sourceUrl = spec.url;
  set->status = spec.status;
  set->confidence = spec.confidence;
  set->prescriptionYears = spec.prescription;
  set->checkedAt = kBoundaryCheckedAt;
  set->rules = std::move(spec.rules);
  set->notes = std::move(spec.notes);
  return set;
}

std::vector<std::shared_ptr<const BoundaryRuleSet>> bdGermanStates() {
  using S = BoundaryRuleStatus;
  std::vector<BoundaryRule> bw{
      bdFixed(bdHedge(1.8), 0.5, "tBD_C_HEDGE"),
      bdExcess(bdHedge(std::nullopt, 1.8), 0.5, 1.8, 3.0, "tBD_C_HEDGE_TALL"),
      bdFixed(bdKinds(kBdTrees, {}, {},
                      {"acer", "fagus", "quercus", "fraxinus", "tilia", "platanus", "populus", "ulmus", "aesculus",
                       "salix", "juglans", "picea", "abies", "pinus", "larix", "pseudotsuga", "taxus", "thuja",
                       "chamaecyparis", "cedrus", "tsuga", "sequoia", "metasequoia"}),
              8.0, "tBD_C_TREE_LARGE_BW"),
      bdFixed(bdKinds({Kind::tree}, {}, 4.0), 4.0, "tBD_C_TREE_MEDIUM_BW"),
      bdFixed(bdKinds({Kind::fruitTree}, {}, 4.0), 3.0, "tBD_C_FRUIT_OTHER_BW"),
      bdFixed(bdKinds({Kind::fruitTree, Kind::tree}, 4.0, 1.8), 2.0, "tBD_C_FRUIT_SMALL_BW"),
      bdFixed(bdHeight(1.8), 0.5, "tBD_C_SMALL_BW"),
      bdFixed(bdHeight(std::nullopt, 1.8), 2.0, "tBD_C_SHRUB_TALL"),
  };
  std::vector<BoundaryRule> be{
      bdFixed(bdHedge(2.0), 0.5, "tBD_C_HEDGE"),
      bdFixed(bdHedge(std::nullopt, 2.0), 1.0, "tBD_C_HEDGE"),
      bdFixed(bdKinds(kBdTrees, {}, {},
                      {"fagus", "tilia", "platanus", "aesculus", "quercus", "populus", "betula", "pseudotsuga",
                       "juglans", "fraxinus", "acer", "ulmus", "salix", "picea", "pinus", "abies"}),
              3.0, "tBD_C_TREE_STRONG"),
      bdFixed(bdKinds({Kind::fruitTree}, 4.0), 1.0, "tBD_C_FRUIT_LOW_BE"),
      bdFixed(bdKinds(kBdTrees), 1.5, "tBD_C_TREE_OTHER"),
      bdAnyPlant(0.5, "tBD_C_SHRUB_OTHER"),
  };
  std::vector<BoundaryRule> bb{
      bdFixed(bdHeight(2.0), 0.0, "tBD_C_NO_LIMIT_LOW"),
      bdFixed(bdKinds({Kind::fruitTree}, {}, 2.0), 2.0, "tBD_C_FRUIT_TREE"),
      bdFixed(bdKinds({Kind::tree}, {}, 2.0), 4.0, "tBD_C_TREE_OTHER_BB"),
      bdFactor(bdHeight(std::nullopt, 2.0), 1.0 / 3.0, std::nullopt, "tBD_C_THIRD_OF_HEIGHT"),
  };
  std::vector<BoundaryRule> he = bdHedgeLadder(1.2, 2.0);
  bdAppend(he, {
                   bdFixed(bdKinds({Kind::fruitTree}, {}, {}, {"juglans"}), 4.0, "tBD_C_WALNUT_HE"),
                   bdFixed(bdKinds({Kind::fruitTree}, {}, 4.0), 2.0, "tBD_C_FRUIT_STRONG_HE"),
                   bdFixed(bdKinds({Kind::fruitTree}), 1.5, "tBD_C_FRUIT_WEAK_HE"),
               });
  bdAppend(he, bdStrongWeakLadder(
                   {"rhododendron", "acer", "pyracantha", "syringa", "forsythia", "corylus", "sambucus", "philadelphus"},
                   {"tilia", "platanus", "fagus", "quercus", "cedrus", "abies", "populus", "ulmus", "salix"},
                   Genera{"sorbus", "betula", "alnus", "picea", "pinus", "acer", "fraxinus", "aesculus", "carpinus",
                          "pseudotsuga", "larix"}));
  he.push_back(bdAnyPlant(0.5, "tBD_C_SHRUB_OTHER"));
  std::vector<BoundaryRule> nw{
      bdFixed(bdHedge(2.0), 0.5, "tBD_C_HEDGE"),
      bdFixed(bdHedge(std::nullopt, 2.0), 1.0, "tBD_C_HEDGE"),
      bdFixed(bdKinds({Kind::tree}, {}, {},
                      {"fagus", "tilia", "platanus", "aesculus", "quercus", "populus", "ulmus", "fraxinus", "salix",
                       "acer"}),
              4.0, "tBD_C_TREE_STRONG"),
      bdFixed(bdKinds({Kind::tree}), 2.0, "tBD_C_TREE_OTHER"),
      bdFixed(bdKinds({Kind::fruitTree}, {}, 4.5), 2.0, "tBD_C_FRUIT_STRONG_NW"),
      bdFixed(bdKinds({Kind::fruitTree}, {}, 2.5), 1.5, "tBD_C_FRUIT_MEDIUM_NW"),
      bdFixed(bdKinds({Kind::fruitTree}, 2.5), 1.0, "tBD_C_FRUIT_WEAK_NW"),
      bdFixed(BoundaryWhen{.genera = {"rubus"}}, 1.0, "tBD_C_BRAMBLE"),
      bdFixed(bdKinds({Kind::shrub}, {}, {}, {"acer", "syringa", "forsythia", "corylus", "philadelphus"}), 1.0,
              "tBD_C_SHRUB_STRONG"),
      bdAnyPlant(0.5, "tBD_C_SHRUB_OTHER"),
  };
  const Genera westShrubs{"syringa", "forsythia", "corylus", "philadelphus", "sambucus", "cornus", "acer", "rhododendron"};
  std::vector<BoundaryRule> rp = bdHedgeLadder(1.0, 1.5, 2.0);
  rp.push_back(bdFixed(BoundaryWhen{.genera = {"rubus"}}, 1.0, "tBD_C_BRAMBLE"));
  bdAppend(rp, bdStrongWeakLadder(westShrubs, {"acer", "tilia", "populus", "platanus", "aesculus", "quercus", "fagus",
                                               "fraxinus", "ulmus", "salix"}));
  rp.push_back(bdAnyPlant(0.5, "tBD_C_SHRUB_OTHER"));
  std::vector<BoundaryRule> sl = bdHedgeLadder(1.0, 1.5);
  bdAppend(sl, bdStrongWeakLadder(westShrubs, {"acer", "juglans", "tilia", "populus", "platanus", "aesculus",
                                               "quercus", "pinus", "pseudotsuga", "picea", "cedrus", "fagus",
                                               "fraxinus", "abies", "salix", "ulmus"}));
  sl.push_back(bdAnyPlant(0.5, "tBD_C_SHRUB_OTHER"));
  std::vector<BoundaryRule> th = bdHedgeLadder(1.0, 1.5, 2.0);
  bdAppend(th, bdStrongWeakLadder(westShrubs,
                                  {"acer", "tilia", "populus", "platanus", "aesculus", "fagus", "quercus",
                                   "pseudotsuga", "picea", "pinus", "fraxinus", "abies", "cedrus", "ulmus", "salix",
                                   "larix"},
                                  Genera{"carpinus", "sorbus", "betula", "alnus", "prunus", "thuja", "juglans",
                                         "castanea"}));
  th.push_back(bdAnyPlant(0.5, "tBD_C_SHRUB_OTHER"));

  std::vector<std::shared_ptr<const BoundaryRuleSet>> sets;
  sets.push_back(bdSet({"de-bw", "Baden-Württemberg", "§§ 12, 16 NRG BW",
                        "https://www.landesrecht-bw.de/bsbw/document/jlr-NachbGBWrahmen", 5,
                        {"tBD_N_BW_INNER_HALF", "tBD_N_BW_CUTBACK"}, std::move(bw)}));
  sets.push_back(bdSet({"de-by", "Bayern", "Art. 47 AGBGB", "https://www.gesetze-bayern.de/Content/Document/BayAGBGB-47",
                        5, {}, bdTwoMetreList()}));
  sets.push_back(bdSet({"de-be", "Berlin", "§§ 27, 28 NachbG Bln",
                        "https://gesetze.berlin.de/bsbe/document/jlr-NachbGBErahmen", {}, {}, std::move(be)}));
  sets.push_back(bdSet({"de-bb", "Brandenburg", "§ 37 BbgNRG", "https://bravors.brandenburg.de/gesetze/bbgnrg", {},
                        {"tBD_N_BB_ONLY_ABOVE_2M"}, std::move(bb)}));
  sets.push_back(bdSet({"de-hb", "Bremen", "", "", {}, {}, {}, S::noStatute}));
  sets.push_back(bdSet({"de-hh", "Hamburg", "", "", {}, {}, {}, S::noStatute}));
  sets.push_back(bdSet({"de-he", "Hessen", "§§ 38, 39 HNRG",
                        "https://www.rv.hessenrecht.hessen.de/bshe/document/jlr-NachbGHErahmen", {}, {}, std::move(he)}));
  sets.push_back(bdSet({"de-mv", "Mecklenburg-Vorpommern", "", "", {}, {}, {}, S::noStatute}));
  sets.push_back(bdSet({"de-ni", "Niedersachsen", "§ 50 NNachbG",
                        "https://voris.wolterskluwer-online.de/",
                        {}, {"tBD_N_LADDER_HEDGES_TOO"},
                        bdHeightLadder({{1.2, 0.25}, {2.0, 0.5}, {3.0, 0.75}, {5.0, 1.25}, {15.0, 3.0},
                                        {std::nullopt, 8.0}})}));
  sets.push_back(bdSet({"de-nw", "Nordrhein-Westfalen", "§§ 41, 47 NachbG NRW",
                        "https://recht.nrw.de/", 6, {},
                        std::move(nw)}));
  sets.push_back(bdSet({"de-rp", "Rheinland-Pfalz", "§§ 44, 45 LNRG",
                        "https://landesrecht.rlp.de/bsrp/document/jlr-NachbGRPrahmen", {}, {}, std::move(rp)}));
  sets.push_back(bdSet({"de-sl", "Saarland", "§ 48 SNRG", "https://recht.saarland.de/bssl/document/jlr-NachbGSLrahmen",
                        {}, {}, std::move(sl)}));
  sets.push_back(bdSet({"de-sn", "Sachsen", "§§ 8, 29 SächsNRG",
                        "https://www.revosax.sachsen.de/", 3,
                        {"tBD_N_SN_OUTSIDE_TOWN", "tBD_N_SN_AGRI_SHADE"}, bdTwoMetreList()}));
  sets.push_back(bdSet({"de-st", "Sachsen-Anhalt", "§ 34 NbG LSA",
                        "https://www.landesrecht.sachsen-anhalt.de/bsst/document/jlr-NachbGSTrahmen", {},
                        {"tBD_N_LADDER_HEDGES_TOO", "tBD_N_ST_AGRI_STRIP"},
                        bdHeightLadder({{1.5, 0.5}, {3.0, 1.0}, {5.0, 1.25}, {15.0, 3.0}, {std::nullopt, 6.0}})}));
  sets.push_back(bdSet({"de-sh", "Schleswig-Holstein", "§ 37 NachbG Schl.-H.",
                        "https://www.gesetze-rechtsprechung.sh.juris.de/bssh/document/jlr-NachbGSHrahmen", {},
                        {"tBD_N_SH_EVERY_PART"},
                        {bdFixed(bdHeight(1.2), 0.0, "tBD_C_NO_LIMIT_LOW"),
                         bdFactor(bdHeight(std::nullopt, 1.2), 1.0 / 3.0, std::nullopt, "tBD_C_THIRD_OF_HEIGHT")}}));
  sets.push_back(bdSet({"de-th", "Thüringen", "§ 44 ThürNRG",
                        "https://landesrecht.thueringen.de/bsth/document/jlr-NachbGTHrahmen", {},
                        {"tBD_N_TH_AGRI_DOUBLE"}, std::move(th)}));
  return sets;
}

std::vector<std::shared_ptr<const BoundaryRuleSet>> bdSwissCantons() {
  std::vector<BoundaryRule> zh{
      bdFixed(bdKinds(kBdTrees, {}, {},
                      {"populus", "castanea", "platanus", "juglans", "aesculus", "fagus", "quercus", "tilia",
                       "fraxinus", "acer", "ulmus", "salix", "picea", "abies", "pinus", "larix", "pseudotsuga",
                       "cedrus"}),
              8.0, "tBD_C_FOREST_TREE_ZH"),
      bdFixed(bdKinds(kBdTrees, {}, 3.0), 4.0, "tBD_C_FIELD_TREE_ZH"),
      bdAnyPlant(0.6, "tBD_C_SMALL_ZH"),
  };
  std::vector<BoundaryRule> be{
      bdFixed(bdHedge(1.2), 0.5, "tBD_C_HEDGE"),
      bdExcess(bdHedge(std::nullopt, 1.2), 0.5, 1.2, 3.0, "tBD_C_HEDGE_TALL"),
      bdFixed(bdHeight(3.0), 1.0, "tBD_C_DWARF_TREE_BE"),
      bdFixed(bdKinds({Kind::fruitTree}, {}, {}, {"juglans"}), 5.0, "tBD_C_WALNUT_BE"),
      bdFixed(bdKinds({Kind::fruitTree}), 3.0, "tBD_C_FRUIT_STANDARD_BE"),
      bdFixed(bdKinds({Kind::tree}), 5.0, "tBD_C_TREE_STANDARD_BE"),
      bdAnyPlant(0.5, "tBD_C_SHRUB_OTHER"),
  };
  std::vector<BoundaryRule> lu{
      bdFixed(bdKinds({Kind::fruitTree}, {}, 4.0), 3.0, "tBD_C_FRUIT_STANDARD_LU"),
      bdFixed(bdKinds({Kind::fruitTree}, {}, 2.0), 2.0, "tBD_C_FRUIT_LOW_LU"),
      bdFixed(bdKinds({Kind::tree}, {}, 4.0), 6.0, "tBD_C_TREE_STANDARD_LU"),
      bdAnyPlant(0.5, "tBD_C_DWARF_SHRUB_LU"),
  };
  std::vector<BoundaryRule> sg{
      bdFixed(bdHedge(), 0.5, "tBD_C_HEDGE"),
      bdFixed(bdKinds({Kind::fruitTree}, {}, 4.0), 4.0, "tBD_C_FRUIT_STANDARD_SG"),
      bdFixed(bdKinds({Kind::tree}, {}, 12.0), 6.0, "tBD_C_TREE_STANDARD_SG"),
      bdFactor(bdKinds(kBdTrees, {}, 1.0), 0.5, 6.0, "tBD_C_TREE_HALF_HEIGHT_SG"),
      bdAnyPlant(0.5, "tBD_C_SHRUB_OTHER"),
  };
  std::vector<BoundaryRule> ag{
      bdFixed(bdHedge(), 0.6, "tBD_C_HEDGE"),
      bdFixed(bdHeight(1.8), 0.0, "tBD_C_NO_LIMIT_LOW"),
      bdFixed(bdHeight(3.0, 1.8), 1.0, "tBD_C_ANY_PLANT"),
      bdFixed(bdHeight(7.0, 3.0), 2.0, "tBD_C_ANY_PLANT"),
      bdFactor(bdHeight(12.0, 7.0), 0.5, std::nullopt, "tBD_C_HALF_HEIGHT"),
      bdFixed(bdHeight(std::nullopt, 12.0), 6.0, "tBD_C_ANY_PLANT"),
  };
  std::vector<std::shared_ptr<const BoundaryRuleSet>> sets;
  sets.push_back(bdSet({"ch-zh", "Zürich", "§§ 169, 170 EG ZGB ZH",
                        "https://www.zh.ch/de/politik-staat/gesetze-beschluesse/gesetzessammlung.html",
                        {}, {"tBD_N_ZH_TRIM_TO_4M", "tBD_N_ZH_REVISED_2024"}, std::move(zh)}));
  sets.push_back(bdSet({"ch-be", "Bern", "Art. 79k, 79l EG ZGB BE",
                        "https://www.belex.sites.be.ch/app/de/texts_of_law/211.1", {}, {}, std::move(be)}));
  sets.push_back(bdSet({"ch-lu", "Luzern", "§§ 86 ff. EG ZGB LU", "https://srl.lu.ch/app/de/texts_of_law/200", {}, {},
                        std::move(lu)}));
  sets.push_back(bdSet({"ch-sg", "St. Gallen", "Art. 98bis ff. EG ZGB SG",
                        "https://www.gesetzessammlung.sg.ch/app/de/texts_of_law/911.1", {}, {}, std::move(sg)}));
  sets.push_back(bdSet({"ch-ag", "Aargau", "§§ 72, 73 EG ZGB AG",
                        "https://gesetzessammlungen.ag.ch/app/de/texts_of_law/210.300", {},
                        {"tBD_N_AG_BUILDING_ZONE", "tBD_N_AG_HEDGE_MAX_HEIGHT"}, std::move(ag)}));
  sets.push_back(bdSet({"ch-tg", "Thurgau", "§§ 5 ff. EG ZGB TG", "https://www.rechtsbuch.tg.ch/app/de/texts_of_law/210.1",
                        {}, {"tBD_N_TG_NO_REMOVAL"},
                        {bdFactor(BoundaryWhen{}, 0.5, 10.0, "tBD_C_HALF_HEIGHT")}}));
  return sets;
}

std::vector<std::shared_ptr<const BoundaryRuleSet>> bdPendingCantons() {
  static constexpr std::pair<const char*, std::pair<const char*, const char*>> kPending[] = {
      {"ch-bs", {"Basel-Stadt", "§ 168 EG ZGB BS"}},
      {"ch-bl", {"Basel-Landschaft", "§§ 130 ff. EG ZGB BL"}},
      {"ch-so", {"Solothurn", "§§ 255 ff. EG ZGB SO"}},
      {"ch-sz", {"Schwyz", "§§ 59 ff. EG ZGB SZ"}},
      {"ch-zg", {"Zug", "§§ 102 ff. EG ZGB ZG"}},
      {"ch-ur", {"Uri", "Art. 77 f. EG ZGB UR"}},
      {"ch-ow", {"Obwalden", "Art. 107 ff. EG ZGB OW"}},
      {"ch-nw", {"Nidwalden", "Art. 88 ff. EG ZGB NW"}},
      {"ch-gl", {"Glarus", "Art. 130 ff. EG ZGB GL"}},
      {"ch-ar", {"Appenzell Ausserrhoden", "EG ZGB AR"}},
      {"ch-ai", {"Appenzell Innerrhoden", "EG ZGB AI"}},
      {"ch-sh", {"Schaffhausen", "Art. 93a ff. EG ZGB SH"}},
      {"ch-gr", {"Graubünden", "Art. 96 ff. EG ZGB GR"}},
      {"ch-ti", {"Tessin", "Art. 155 ff. LAC TI"}},
      {"ch-vd", {"Waadt", "Art. 46 ff. LVLCC VD"}},
      {"ch-vs", {"Wallis", "Art. 145 ff. EG ZGB VS"}},
      {"ch-ne", {"Neuenburg", "Art. 67 LI-CC NE"}},
      {"ch-ju", {"Jura", "Art. 74 ff. LI-CC JU"}},
      {"ch-fr", {"Freiburg", "Art. 44 ff. LACC FR"}},
      {"ch-ge", {"Genf", "Art. 129 ff. LaCC GE"}},
  };
  std::vector<std::shared_ptr<const BoundaryRuleSet>> sets;
  for (const auto& [id, nameAndStatute] : kPending) {
    sets.push_back(bdSet({id, nameAndStatute.first, nameAndStatute.second, kBoundarySwissCodeUrl, {},
                          {"tBD_N_CANTON_PENDING"}, bdTwoMetreList(), BoundaryRuleStatus::subnational,
                          BoundarySourceConfidence::secondary}));
  }
  return sets;
}

std::vector<std::shared_ptr<const BoundaryRuleSet>> bdCountries() {
  using S = BoundaryRuleStatus;
  std::vector<std::shared_ptr<const BoundaryRuleSet>> sets;
  sets.push_back(bdSet({"at", "Österreich", "§ 422 ABGB",
                        "https://www.ris.bka.gv.at/NormDokument.wxe?Abfrage=Bundesnormen&Gesetzesnummer=10001622"
                        "&Paragraf=422",
                        {}, {}, {}, S::noStatute}));
  sets.push_back(bdSet({"ch", "Schweiz", "Art. 688 ZGB (kantonales Recht)", kBoundarySwissCodeUrl, {}, {},
                        bdTwoMetreList(), S::subnational}));
  sets.push_back(bdSet({"fr", "Frankreich", "Art. 671 Code civil",
                        "https://www.legifrance.gouv.fr/codes/texte_lc/LEGITEXT000006070721", 30,
                        {"tBD_N_LOCAL_CUSTOM"}, bdTwoMetreList()}));
  sets.push_back(bdSet({"nl", "Niederlande", "Art. 5:42 BW", "https://wetten.overheid.nl/BWBR0005288/", 20,
                        {"tBD_N_LOCAL_CUSTOM", "tBD_N_NL_WALL"},
                        {bdFixed(bdHedge(), 0.5, "tBD_C_HEDGE"), bdFixed(bdKinds(kBdTrees), 2.0, "tBD_C_TREE_ANY"),
                         bdAnyPlant(0.5, "tBD_C_SHRUB_OTHER")}}));
  sets.push_back(bdSet({"be", "Belgien", "Art. 3.133 BW",
                        "https://www.ejustice.just.fgov.be/cgi_loi/loi.pl", 30, {},
                        {bdFixed(bdHedge(), 0.5, "tBD_C_HEDGE"),
                         bdFixed(bdKinds(kBdTrees, {}, 2.0), 2.0, "tBD_C_TREE_HIGH_STEM"),
                         bdAnyPlant(0.5, "tBD_C_SHRUB_OTHER")}}));
  sets.push_back(bdSet({"it", "Italien", "Art. 892 Codice civile",
                        "https://www.normattiva.it/uri-res/N2Ls?urn:nir:stato:regio.decreto:1942-03-16;262~art892", {},
                        {"tBD_N_LOCAL_CUSTOM"},
                        {bdFixed(bdHedge(), 0.5, "tBD_C_HEDGE"),
                         bdFixed(bdKinds({Kind::fruitTree}, 2.5), 0.5, "tBD_C_FRUIT_LOW_IT"),
                         bdFixed(bdKinds(kBdTrees, {}, 8.0), 3.0, "tBD_C_TREE_HIGH_STEM"),
                         bdFixed(bdKinds(kBdTrees), 1.5, "tBD_C_TREE_OTHER"), bdAnyPlant(0.5, "tBD_C_SHRUB_OTHER")}}));
  sets.push_back(bdSet({"es", "Spanien", "Art. 591 Código Civil", "https://www.boe.es/buscar/act.php?id=BOE-A-1889-4763",
                        {}, {"tBD_N_LOCAL_CUSTOM"},
                        {bdFixed(bdKinds(kBdTrees, {}, 2.0), 2.0, "tBD_C_TREE_TALL_ES"),
                         bdAnyPlant(0.5, "tBD_C_SHRUB_LOW_ES")}}));
  return sets;
}

BoundaryRuleSets::List bdBuildLawTable() {
  BoundaryRuleSets::List all;
  for (auto part : {bdGermanStates(), bdSwissCantons(), bdPendingCantons(), bdCountries()})
    for (auto& set : part) all.push_back(std::move(set));
  return all;
}

}  // namespace

std::string toString(BoundaryPlantKind kind) {
  switch (kind) {
    case BoundaryPlantKind::tree: return "BoundaryPlantKind.tree";
    case BoundaryPlantKind::fruitTree: return "BoundaryPlantKind.fruitTree";
    case BoundaryPlantKind::shrub: return "BoundaryPlantKind.shrub";
    case BoundaryPlantKind::berryShrub: return "BoundaryPlantKind.berryShrub";
    case BoundaryPlantKind::vine: return "BoundaryPlantKind.vine";
    case BoundaryPlantKind::herb: break;
  }
  return "BoundaryPlantKind.herb";
}

std::string toString(BoundaryRuleStatus status) {
  switch (status) {
    case BoundaryRuleStatus::statute: return "BoundaryRuleStatus.statute";
    case BoundaryRuleStatus::noStatute: return "BoundaryRuleStatus.noStatute";
    case BoundaryRuleStatus::subnational: return "BoundaryRuleStatus.subnational";
    case BoundaryRuleStatus::fallback: break;
  }
  return "BoundaryRuleStatus.fallback";
}

std::string toString(BoundarySourceConfidence confidence) {
  return confidence == BoundarySourceConfidence::verified ? "BoundarySourceConfidence.verified"
                                                          : "BoundarySourceConfidence.secondary";
}

std::string PlantBoundaryFacts::genusOf(std::string_view latinName) {
  std::string name = text::lower(text::trim(latinName));
  static constexpr std::string_view kHybridSign = "\xC3\x97";  // ×
  for (;;) {
    if (name.starts_with(kHybridSign)) {
      name.erase(0, kHybridSign.size());
    } else if (name.starts_with("x ")) {
      name.erase(0, 2);
    } else {
      break;
    }
    name = text::trim(name);
  }
  auto blank = name.find(' ');
  return blank == std::string::npos ? name : name.substr(0, blank);
}

PlantBoundaryFacts plantBoundaryFacts(const Plant& plant, bool hedge) {
  PlantBoundaryFacts facts;
  facts.height = boundaryHeightOrZero(plant.height);
  if (hedge) facts.height = std::min(facts.height, 2.0);
  const std::string growtype = text::upper(plant.growtype);
  const double rating = plant.edibility_rating_zd.value_or(0.0);
  const bool edible = std::isfinite(rating) && rating >= 3;
  if (growtype.starts_with("B")) {
    facts.kind = edible ? BoundaryPlantKind::fruitTree : BoundaryPlantKind::tree;
  } else if (growtype.starts_with("S")) {
    facts.kind = edible ? BoundaryPlantKind::berryShrub : BoundaryPlantKind::shrub;
  } else if (growtype.starts_with("W")) {
    facts.kind = BoundaryPlantKind::vine;
  } else {
    facts.kind = BoundaryPlantKind::herb;
  }
  facts.hedge = hedge;
  facts.genus = PlantBoundaryFacts::genusOf(plant.name_latin);
  return facts;
}

bool BoundaryWhen::matches(std::string_view genus, bool isHedge, BoundaryPlantKind kind, double height) const {
  const double h = boundaryHeightOrZero(height);
  if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) return false;
  if (hedge && *hedge != isHedge) return false;
  if (maxHeight && !(h <= *maxHeight)) return false;
  if (minHeight && !(h > *minHeight)) return false;
  if (!genera.empty() && std::find(genera.begin(), genera.end(), genus) == genera.end()) return false;
  return true;
}

double BoundaryRule::requiredM(double height) const {
  const double h = boundaryHeightOrZero(height);
  const double base = baseM.value_or(0.0);
  double required = heightFactor ? *heightFactor * h : excessAbove ? base + std::max(h - *excessAbove, 0.0) : base;
  if (!(required > 0)) required = 0.0;  // negative or NaN
  if (maxM) required = std::min(required, *maxM);
  return required;
}

std::string BoundaryRuleSet::displayName(const TranslationLookup& lookup) const {
  const std::string key = "tBD_REG_" + id;
  std::string text = translate(lookup, key);
  return text.empty() || text == key ? name : text;
}

BoundaryRuleMatch matchBoundaryRule(const BoundaryRuleSet& set, const PlantBoundaryFacts& facts) {
  for (std::size_t i = 0; i < set.rules.size(); ++i) {
    if (set.rules[i].when.matches(facts.genus, facts.hedge, facts.kind, facts.height))
      return {static_cast<int>(i), &set.rules[i]};
  }
  return {};
}

const BoundaryRuleSets::List& BoundaryRuleSets::list() const {
  static const List table = bdBuildLawTable();
  return table;
}

std::shared_ptr<const BoundaryRuleSet> BoundaryRuleSets::find(std::string_view id) const {
  for (const auto& set : list())
    if (set->id == id) return set;
  return nullptr;
}

const std::shared_ptr<const BoundaryRuleSet>& BoundaryFallbackRules::get() const {
  static const std::shared_ptr<const BoundaryRuleSet> fallback =
      bdSet({"world", "Faustregel", "", "", {}, {}, bdTwoMetreList(), BoundaryRuleStatus::fallback,
             BoundarySourceConfidence::secondary});
  return fallback;
}

}  // namespace grv
