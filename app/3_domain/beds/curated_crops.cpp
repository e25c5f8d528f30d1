// The curated crop profiles: 64 vegetables, herbs, flowers and cover crops, in table order (an
// earlier profile wins a tie when matching). Neighbour lists name only keys of this table.
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/beds/crop_profiles.h"

namespace grv {
namespace {

using Texts = std::vector<std::string>;
using Months = std::vector<int>;

CropProfile curatedCrop(std::string key, std::vector<Texts> latin, Texts names, std::string family, CropFeeder feeder,
                        CropCycle cycle, int rowCm, int inRowCm, std::optional<int> daysDirect,
                        std::optional<int> daysTransplant, int nurseryDays, int harvestWindowDays, Months sowMonths,
                        Months nurseryMonths, Months plantOutMonths, bool frostTender, Texts good, Texts bad,
                        bool coverCrop) {
  CropProfile p;
  p.key = std::move(key);
  p.latin = std::move(latin);
  p.names = std::move(names);
  p.family = std::move(family);
  p.feeder = feeder;
  p.cycle = cycle;
  p.rowCm = rowCm;
  p.inRowCm = inRowCm;
  p.daysDirect = daysDirect;
  p.daysTransplant = daysTransplant;
  p.nurseryDays = nurseryDays;
  p.harvestWindowDays = harvestWindowDays;
  p.sowMonths = std::move(sowMonths);
  p.nurseryMonths = std::move(nurseryMonths);
  p.plantOutMonths = std::move(plantOutMonths);
  p.frostTender = frostTender;
  p.goodNeighbours = std::move(good);
  p.badNeighbours = std::move(bad);
  p.isCoverCrop = coverCrop;
  p.generic = false;
  return p;
}

std::vector<CropProfile> makeCuratedCrops() {
  const auto crop = curatedCrop;
  return {
    crop("carrot", {{"daucus", "carota"}}, {"möhre", "karotte", "carrot", "mohrrübe"}, "Apiaceae", CropFeeder::medium, CropCycle::biennial, 25, 4, 100, std::nullopt, 0, 60, {3, 4, 5, 6, 7}, {}, {}, false, {"onion", "leek", "garlic", "lettuce", "radish", "pea", "tomato", "chard", "dill", "chives"}, {}, false),
    crop("parsnip", {{"pastinaca", "sativa"}}, {"pastinake", "parsnip"}, "Apiaceae", CropFeeder::medium, CropCycle::biennial, 35, 10, 170, std::nullopt, 0, 120, {3, 4, 5}, {}, {}, false, {"onion", "radish", "lettuce", "leek"}, {}, false),
    crop("celery", {{"apium", "graveolens"}}, {"sellerie", "celery", "celeriac"}, "Apiaceae", CropFeeder::heavy, CropCycle::biennial, 40, 40, std::nullopt, 120, 70, 60, {}, {2, 3}, {5, 6}, false, {"leek", "cabbage", "kohlrabi", "tomato", "bush_bean", "cucumber"}, {"lettuce", "potato", "corn"}, false),
    crop("fennel", {{"foeniculum", "vulgare"}}, {"fenchel", "fennel"}, "Apiaceae", CropFeeder::medium, CropCycle::annual, 40, 25, 80, 60, 28, 30, {6, 7}, {4, 5, 6}, {5, 6, 7}, false, {"lettuce", "pea", "cucumber", "endive"}, {"tomato", "bush_bean", "pole_bean", "pepper", "aubergine"}, false),
    crop("parsley", {{"petroselinum"}}, {"petersilie", "parsley"}, "Apiaceae", CropFeeder::light, CropCycle::biennial, 25, 15, 80, std::nullopt, 0, 120, {3, 4, 5, 6, 7}, {}, {}, false, {"tomato", "radish", "onion", "leek"}, {"lettuce"}, false),
    crop("dill", {{"anethum", "graveolens"}}, {"dill"}, "Apiaceae", CropFeeder::light, CropCycle::annual, 25, 15, 50, std::nullopt, 0, 30, {4, 5, 6, 7}, {}, {}, false, {"cucumber", "carrot", "lettuce", "cabbage", "onion", "beetroot"}, {}, false),
    crop("coriander", {{"coriandrum", "sativum"}}, {"koriander", "coriander"}, "Apiaceae", CropFeeder::light, CropCycle::annual, 25, 10, 50, std::nullopt, 0, 30, {4, 5, 6, 8}, {}, {}, false, {}, {}, false),
    crop("onion", {{"allium", "cepa"}}, {"zwiebel", "onion"}, "Amaryllidaceae", CropFeeder::light, CropCycle::biennial, 25, 8, 110, 100, 49, 30, {3, 4}, {2, 3}, {3, 4}, false, {"carrot", "beetroot", "lettuce", "strawberry", "cucumber", "dill", "parsnip", "chamomile"}, {"bush_bean", "pole_bean", "pea", "broad_bean", "cabbage", "kohlrabi"}, false),
    crop("leek", {{"allium", "porrum"}, {"allium", "ampeloprasum"}}, {"lauch", "porree", "leek"}, "Amaryllidaceae", CropFeeder::heavy, CropCycle::biennial, 30, 15, std::nullopt, 120, 70, 120, {}, {2, 3, 4}, {5, 6, 7}, false, {"carrot", "celery", "strawberry", "tomato", "lettuce", "cabbage", "endive"}, {"bush_bean", "pole_bean", "pea", "broad_bean"}, false),
    crop("garlic", {{"allium", "sativum"}}, {"knoblauch", "garlic"}, "Amaryllidaceae", CropFeeder::light, CropCycle::perennial, 25, 12, 240, std::nullopt, 0, 21, {3, 9, 10, 11}, {}, {}, false, {"strawberry", "carrot", "tomato", "beetroot", "lettuce"}, {"bush_bean", "pole_bean", "pea", "cabbage"}, false),
    crop("chives", {{"allium", "schoenoprasum"}}, {"schnittlauch", "chives"}, "Amaryllidaceae", CropFeeder::light, CropCycle::perennial, 25, 20, 70, 30, 42, 150, {4, 5}, {3}, {4, 5}, false, {"carrot", "tomato", "strawberry"}, {"bush_bean", "pea"}, false),
    crop("tomato", {{"solanum", "lycopersicum"}, {"lycopersicon"}}, {"tomate", "tomato"}, "Solanaceae", CropFeeder::heavy, CropCycle::perennial, 80, 60, std::nullopt, 70, 56, 80, {}, {2, 3, 4}, {5, 6}, true, {"basil", "parsley", "carrot", "onion", "garlic", "lettuce", "spinach", "tagetes", "nasturtium", "cabbage", "leek", "calendula"}, {"potato", "fennel", "pea", "cucumber", "corn"}, false),
    crop("potato", {{"solanum", "tuberosum"}}, {"kartoffel", "potato", "erdapfel"}, "Solanaceae", CropFeeder::heavy, CropCycle::perennial, 70, 35, 110, std::nullopt, 0, 40, {4, 5}, {}, {}, true, {"bush_bean", "broad_bean", "cabbage", "spinach", "nasturtium", "tagetes", "calendula"}, {"tomato", "sunflower", "pumpkin", "celery", "cucumber"}, false),
    crop("pepper", {{"capsicum"}}, {"paprika", "chili", "pepper", "peperoni"}, "Solanaceae", CropFeeder::heavy, CropCycle::perennial, 50, 40, std::nullopt, 80, 70, 80, {}, {2, 3}, {5, 6}, true, {"basil", "carrot", "onion", "tomato"}, {"fennel"}, false),
    crop("aubergine", {{"solanum", "melongena"}}, {"aubergine", "eggplant"}, "Solanaceae", CropFeeder::heavy, CropCycle::perennial, 60, 50, std::nullopt, 90, 70, 60, {}, {2, 3}, {5, 6}, true, {"bush_bean", "basil", "tagetes"}, {"fennel", "potato"}, false),
    crop("cucumber", {{"cucumis", "sativus"}}, {"gurke", "cucumber"}, "Cucurbitaceae", CropFeeder::heavy, CropCycle::annual, 100, 40, 60, 50, 28, 60, {5, 6}, {4, 5}, {5, 6}, true, {"bush_bean", "pole_bean", "dill", "pea", "lettuce", "onion", "celery", "fennel", "corn", "cabbage"}, {"tomato", "potato", "radish"}, false),
    crop("melon", {{"cucumis", "melo"}, {"citrullus"}}, {"melone", "melon"}, "Cucurbitaceae", CropFeeder::heavy, CropCycle::annual, 120, 80, std::nullopt, 90, 28, 30, {}, {4, 5}, {5, 6}, true, {"corn", "nasturtium"}, {"potato"}, false),
    crop("zucchini", {{"cucurbita", "pepo"}}, {"zucchini", "courgette"}, "Cucurbitaceae", CropFeeder::heavy, CropCycle::annual, 100, 100, 60, 50, 28, 90, {5, 6}, {4, 5}, {5, 6}, true, {"bush_bean", "pole_bean", "corn", "nasturtium", "onion", "calendula"}, {"potato"}, false),
    crop("pumpkin", {{"cucurbita", "maxima"}, {"cucurbita", "moschata"}, {"cucurbita"}}, {"kürbis", "pumpkin", "squash"}, "Cucurbitaceae", CropFeeder::heavy, CropCycle::annual, 150, 150, 110, 100, 28, 30, {5}, {4, 5}, {5, 6}, true, {"corn", "pole_bean", "bush_bean", "nasturtium"}, {"potato"}, false),
    crop("corn", {{"zea", "mays"}}, {"mais", "zuckermais", "corn", "maize"}, "Poaceae", CropFeeder::heavy, CropCycle::annual, 70, 30, 90, 80, 28, 20, {5}, {4}, {5, 6}, true, {"pole_bean", "bush_bean", "pumpkin", "cucumber", "zucchini", "melon"}, {"tomato", "celery"}, false),
    crop("winter_rye", {{"secale", "cereale"}}, {"roggen", "rye"}, "Poaceae", CropFeeder::light, CropCycle::annual, 15, 2, 200, std::nullopt, 0, 14, {9, 10}, {}, {}, false, {}, {}, true),
    crop("kohlrabi", {{"brassica", "oleracea", "gongylodes"}}, {"kohlrabi"}, "Brassicaceae", CropFeeder::medium, CropCycle::annual, 30, 25, 70, 55, 35, 20, {4, 5, 6, 7}, {2, 3, 4, 5, 6, 7}, {4, 5, 6, 7, 8}, false, {"lettuce", "bush_bean", "pea", "celery", "beetroot", "spinach", "leek", "tomato"}, {"strawberry", "onion", "garlic", "fennel"}, false),
    crop("broccoli", {{"brassica", "oleracea", "italica"}}, {"brokkoli", "broccoli"}, "Brassicaceae", CropFeeder::heavy, CropCycle::annual, 50, 45, std::nullopt, 70, 35, 30, {}, {3, 4, 5, 6}, {4, 5, 6, 7}, false, {"celery", "tomato", "bush_bean", "lettuce", "spinach", "dill", "beetroot", "leek", "potato", "chard"}, {"strawberry", "onion", "garlic", "mustard"}, false),
    crop("cauliflower", {{"brassica", "oleracea", "botrytis"}}, {"blumenkohl", "cauliflower"}, "Brassicaceae", CropFeeder::heavy, CropCycle::annual, 60, 50, std::nullopt, 80, 42, 20, {}, {2, 3, 4, 5}, {4, 5, 6}, false, {"celery", "tomato", "bush_bean", "lettuce", "spinach", "dill", "beetroot", "leek", "potato", "chard"}, {"strawberry", "onion", "garlic", "mustard"}, false),
    crop("kale", {{"brassica", "oleracea", "sabellica"}, {"brassica", "oleracea", "acephala"}}, {"grünkohl", "kale", "palmkohl"}, "Brassicaceae", CropFeeder::heavy, CropCycle::biennial, 50, 50, std::nullopt, 110, 42, 120, {}, {4, 5, 6}, {6, 7}, false, {"celery", "tomato", "bush_bean", "lettuce", "spinach", "dill", "beetroot", "leek", "potato", "chard"}, {"strawberry", "onion", "garlic", "mustard"}, false),
    crop("brussels", {{"brassica", "oleracea", "gemmifera"}}, {"rosenkohl", "brussels"}, "Brassicaceae", CropFeeder::heavy, CropCycle::biennial, 60, 50, std::nullopt, 150, 42, 100, {}, {3, 4, 5}, {5, 6}, false, {"celery", "tomato", "bush_bean", "lettuce", "spinach", "dill", "beetroot", "leek", "potato", "chard"}, {"strawberry", "onion", "garlic", "mustard"}, false),
    crop("cabbage", {{"brassica", "oleracea"}}, {"weißkohl", "rotkohl", "wirsing", "kohl", "cabbage", "savoy"}, "Brassicaceae", CropFeeder::heavy, CropCycle::biennial, 50, 50, std::nullopt, 100, 42, 60, {}, {2, 3, 4, 5}, {4, 5, 6}, false, {"celery", "tomato", "bush_bean", "lettuce", "spinach", "dill", "beetroot", "leek", "potato", "chard"}, {"strawberry", "onion", "garlic", "mustard"}, false),
    crop("chinese_cabbage", {{"brassica", "rapa", "pekinensis"}}, {"chinakohl", "napa"}, "Brassicaceae", CropFeeder::medium, CropCycle::annual, 40, 35, 70, 55, 28, 30, {7, 8}, {7}, {7, 8}, false, {"lettuce", "spinach", "bush_bean", "pea"}, {"strawberry", "onion", "garlic", "mustard"}, false),
    crop("pak_choi", {{"brassica", "rapa", "chinensis"}}, {"pak choi", "pak-choi", "bok choy"}, "Brassicaceae", CropFeeder::medium, CropCycle::annual, 30, 25, 45, std::nullopt, 0, 21, {4, 5, 7, 8, 9}, {}, {}, false, {"lettuce", "spinach"}, {}, false),
    crop("turnip", {{"brassica", "rapa"}}, {"mairübe", "herbstrübe", "speiserübe", "turnip"}, "Brassicaceae", CropFeeder::medium, CropCycle::annual, 25, 10, 60, std::nullopt, 0, 30, {3, 4, 7, 8, 9}, {}, {}, false, {"lettuce", "pea", "spinach"}, {}, false),
    crop("radish", {{"raphanus", "sativus"}}, {"radieschen", "rettich", "radish"}, "Brassicaceae", CropFeeder::light, CropCycle::annual, 15, 3, 30, std::nullopt, 0, 14, {3, 4, 5, 8, 9}, {}, {}, false, {"carrot", "lettuce", "spinach", "pea", "bush_bean", "tomato", "parsnip", "parsley", "chard"}, {"cucumber"}, false),
    crop("rocket", {{"eruca"}, {"diplotaxis"}}, {"rucola", "rauke", "rocket", "arugula"}, "Brassicaceae", CropFeeder::light, CropCycle::annual, 20, 5, 40, std::nullopt, 0, 30, {4, 5, 6, 8, 9}, {}, {}, false, {"lettuce", "bush_bean"}, {}, false),
    crop("mustard", {{"sinapis", "alba"}}, {"gelbsenf", "senf", "mustard"}, "Brassicaceae", CropFeeder::light, CropCycle::annual, 15, 3, 40, std::nullopt, 0, 21, {4, 5, 6, 7, 8, 9}, {}, {}, false, {}, {}, true),
    crop("lettuce", {{"lactuca", "sativa"}}, {"salat", "kopfsalat", "pflücksalat", "lettuce"}, "Asteraceae", CropFeeder::light, CropCycle::annual, 30, 25, 60, 45, 28, 21, {3, 4, 5, 6, 7, 8}, {2, 3, 4, 5, 6, 7}, {4, 5, 6, 7, 8}, false, {"carrot", "radish", "onion", "cabbage", "kohlrabi", "strawberry", "tomato", "cucumber", "bush_bean", "pea", "leek", "dill", "fennel"}, {"parsley", "celery"}, false),
    crop("endive", {{"cichorium", "endivia"}}, {"endivie", "frisée", "escariol", "endive"}, "Asteraceae", CropFeeder::medium, CropCycle::annual, 35, 30, std::nullopt, 70, 28, 60, {}, {6, 7}, {7, 8}, false, {"fennel", "leek", "cabbage"}, {}, false),
    crop("chicory", {{"cichorium", "intybus"}}, {"radicchio", "zuckerhut", "chicorée", "chicory"}, "Asteraceae", CropFeeder::medium, CropCycle::biennial, 35, 30, 90, 75, 28, 60, {6, 7}, {6}, {7}, false, {"fennel", "leek"}, {}, false),
    crop("salsify", {{"scorzonera"}}, {"schwarzwurzel", "salsify"}, "Asteraceae", CropFeeder::medium, CropCycle::perennial, 30, 8, 180, std::nullopt, 0, 120, {3, 4}, {}, {}, false, {"lettuce", "leek", "onion"}, {}, false),
    crop("sunflower", {{"helianthus", "annuus"}}, {"sonnenblume", "sunflower"}, "Asteraceae", CropFeeder::heavy, CropCycle::annual, 60, 40, 100, std::nullopt, 0, 30, {4, 5}, {}, {}, false, {"cucumber", "corn"}, {"potato"}, false),
    crop("jerusalem_artichoke", {{"helianthus", "tuberosus"}}, {"topinambur", "jerusalem artichoke"}, "Asteraceae", CropFeeder::medium, CropCycle::perennial, 75, 50, 200, std::nullopt, 0, 120, {3, 4}, {}, {}, false, {}, {}, false),
    crop("calendula", {{"calendula", "officinalis"}}, {"ringelblume", "calendula", "marigold"}, "Asteraceae", CropFeeder::light, CropCycle::annual, 30, 25, 60, std::nullopt, 0, 100, {4, 5, 6}, {}, {}, false, {"tomato", "potato", "cabbage", "carrot", "zucchini"}, {}, false),
    crop("tagetes", {{"tagetes"}}, {"tagetes", "studentenblume"}, "Asteraceae", CropFeeder::light, CropCycle::annual, 30, 25, std::nullopt, 40, 42, 100, {}, {3, 4}, {5, 6}, true, {"tomato", "potato", "cabbage", "aubergine"}, {}, false),
    crop("chamomile", {{"matricaria"}, {"chamomilla"}}, {"kamille", "chamomile"}, "Asteraceae", CropFeeder::light, CropCycle::annual, 25, 20, 60, std::nullopt, 0, 60, {3, 4, 5, 9}, {}, {}, false, {"onion", "cabbage"}, {}, false),
    crop("chard", {{"beta", "vulgaris", "cicla"}, {"beta", "vulgaris", "flavescens"}}, {"mangold", "chard"}, "Amaranthaceae", CropFeeder::medium, CropCycle::biennial, 40, 30, 60, 50, 28, 120, {4, 5, 6, 7}, {3, 4}, {5, 6}, false, {"bush_bean", "cabbage", "radish", "carrot", "lettuce", "kohlrabi"}, {"spinach"}, false),
    crop("beetroot", {{"beta", "vulgaris"}}, {"rote bete", "rote rübe", "randen", "beetroot", "beet"}, "Amaranthaceae", CropFeeder::medium, CropCycle::biennial, 30, 10, 90, std::nullopt, 0, 60, {4, 5, 6}, {}, {}, false, {"onion", "garlic", "lettuce", "kohlrabi", "bush_bean", "dill", "cabbage"}, {"spinach"}, false),
    crop("spinach", {{"spinacia", "oleracea"}}, {"spinat", "spinach"}, "Amaranthaceae", CropFeeder::light, CropCycle::annual, 25, 5, 45, std::nullopt, 0, 21, {3, 4, 8, 9}, {}, {}, false, {"potato", "cabbage", "strawberry", "tomato", "bush_bean", "radish", "kohlrabi", "broad_bean"}, {"beetroot", "chard"}, false),
    crop("orache", {{"atriplex", "hortensis"}}, {"melde", "orache"}, "Amaranthaceae", CropFeeder::medium, CropCycle::annual, 30, 20, 50, std::nullopt, 0, 40, {3, 4, 5}, {}, {}, false, {}, {}, false),
    crop("pole_bean", {{"phaseolus", "coccineus"}}, {"stangenbohne", "feuerbohne", "runner bean", "pole bean"}, "Fabaceae", CropFeeder::soilBuilder, CropCycle::annual, 80, 15, 80, std::nullopt, 0, 50, {5, 6}, {}, {}, true, {"corn", "pumpkin", "cucumber", "zucchini", "cabbage", "lettuce", "savory"}, {"onion", "garlic", "leek", "pea", "fennel", "chives"}, false),
    crop("bush_bean", {{"phaseolus"}}, {"buschbohne", "bohne", "bush bean", "bean"}, "Fabaceae", CropFeeder::soilBuilder, CropCycle::annual, 40, 8, 70, std::nullopt, 0, 30, {5, 6, 7}, {}, {}, true, {"cucumber", "potato", "cabbage", "celery", "savory", "lettuce", "beetroot", "strawberry", "corn", "tomato", "chard", "kohlrabi", "radish"}, {"onion", "garlic", "leek", "pea", "fennel", "chives"}, false),
    crop("pea", {{"pisum", "sativum"}}, {"erbse", "pea"}, "Fabaceae", CropFeeder::soilBuilder, CropCycle::annual, 40, 5, 80, std::nullopt, 0, 30, {3, 4, 5}, {}, {}, false, {"carrot", "radish", "lettuce", "cucumber", "kohlrabi", "cabbage", "corn", "fennel", "dill"}, {"bush_bean", "pole_bean", "onion", "garlic", "leek", "tomato", "potato", "chives"}, false),
    crop("broad_bean", {{"vicia", "faba"}}, {"dicke bohne", "ackerbohne", "puffbohne", "broad bean", "fava"}, "Fabaceae", CropFeeder::soilBuilder, CropCycle::annual, 45, 15, 110, std::nullopt, 0, 21, {2, 3, 4}, {}, {}, false, {"potato", "lettuce", "spinach", "savory"}, {"onion", "garlic", "leek", "pea"}, false),
    crop("clover", {{"trifolium"}}, {"klee", "clover", "inkarnatklee"}, "Fabaceae", CropFeeder::soilBuilder, CropCycle::perennial, 15, 2, 70, std::nullopt, 0, 60, {4, 5, 6, 7, 8, 9}, {}, {}, false, {}, {}, true),
    crop("lupin", {{"lupinus"}}, {"lupine", "lupin"}, "Fabaceae", CropFeeder::soilBuilder, CropCycle::annual, 30, 10, 90, std::nullopt, 0, 30, {4, 5, 6, 7}, {}, {}, false, {}, {}, true),
    crop("vetch", {{"vicia"}}, {"wicke", "vetch"}, "Fabaceae", CropFeeder::soilBuilder, CropCycle::annual, 15, 3, 80, std::nullopt, 0, 30, {3, 4, 8, 9}, {}, {}, false, {}, {}, true),
    crop("basil", {{"ocimum"}}, {"basilikum", "basil"}, "Lamiaceae", CropFeeder::medium, CropCycle::annual, 30, 25, std::nullopt, 45, 35, 90, {}, {3, 4, 5}, {5, 6}, true, {"tomato", "pepper", "cucumber", "aubergine"}, {}, false),
    crop("savory", {{"satureja"}}, {"bohnenkraut", "savory"}, "Lamiaceae", CropFeeder::light, CropCycle::annual, 25, 20, 60, std::nullopt, 0, 90, {4, 5}, {}, {}, false, {"bush_bean", "pole_bean", "broad_bean"}, {}, false),
    crop("strawberry", {{"fragaria"}}, {"erdbeere", "strawberry"}, "Rosaceae", CropFeeder::medium, CropCycle::perennial, 60, 30, std::nullopt, 300, 0, 40, {}, {}, {7, 8, 9}, false, {"garlic", "onion", "leek", "lettuce", "spinach", "borage", "bush_bean", "chives"}, {"cabbage", "kohlrabi", "broccoli", "cauliflower"}, false),
    crop("rhubarb", {{"rheum"}}, {"rhabarber", "rhubarb"}, "Polygonaceae", CropFeeder::heavy, CropCycle::perennial, 100, 100, std::nullopt, 330, 0, 70, {}, {}, {3, 4, 9, 10}, false, {}, {}, false),
    crop("buckwheat", {{"fagopyrum"}}, {"buchweizen", "buckwheat"}, "Polygonaceae", CropFeeder::light, CropCycle::annual, 20, 3, 80, std::nullopt, 0, 21, {5, 6, 7}, {}, {}, true, {}, {}, true),
    crop("phacelia", {{"phacelia"}}, {"phacelia", "büschelschön"}, "Boraginaceae", CropFeeder::light, CropCycle::annual, 15, 3, 50, std::nullopt, 0, 40, {3, 4, 5, 6, 7, 8, 9}, {}, {}, false, {}, {}, true),
    crop("borage", {{"borago"}}, {"borretsch", "borage"}, "Boraginaceae", CropFeeder::light, CropCycle::annual, 40, 30, 50, std::nullopt, 0, 90, {4, 5, 6}, {}, {}, false, {"strawberry", "cucumber", "cabbage"}, {}, false),
    crop("lambs_lettuce", {{"valerianella"}}, {"feldsalat", "rapunzel", "lamb"}, "Caprifoliaceae", CropFeeder::light, CropCycle::annual, 10, 5, 70, std::nullopt, 0, 120, {8, 9}, {}, {}, false, {"onion", "leek", "strawberry"}, {}, false),
    crop("purslane", {{"claytonia"}, {"montia"}}, {"winterportulak", "postelein", "claytonia"}, "Montiaceae", CropFeeder::light, CropCycle::annual, 15, 5, 50, std::nullopt, 0, 120, {8, 9, 10}, {}, {}, false, {}, {}, false),
    crop("nasturtium", {{"tropaeolum"}}, {"kapuzinerkresse", "nasturtium"}, "Tropaeolaceae", CropFeeder::light, CropCycle::annual, 40, 30, 60, std::nullopt, 0, 100, {5, 6}, {}, {}, true, {"tomato", "potato", "cabbage", "zucchini", "pumpkin", "cucumber"}, {}, false),
    crop("sweet_potato", {{"ipomoea", "batatas"}}, {"süßkartoffel", "sweet potato", "batate"}, "Convolvulaceae", CropFeeder::heavy, CropCycle::perennial, 80, 40, std::nullopt, 130, 42, 21, {}, {3, 4}, {5, 6}, true, {}, {}, false),
  };
}

}  // namespace

const std::vector<CropProfile>& CropProfiles::curated() {
  static const std::vector<CropProfile> table = makeCuratedCrops();
  return table;
}

}  // namespace grv
