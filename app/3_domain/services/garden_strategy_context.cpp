#include "app/3_domain/services/garden_strategy_context.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_story.h"
#include "app/3_domain/entities/note.h"
#include "platform/json/json.h"

namespace grv {

namespace {

constexpr double kStrategyTallHeightM = 3.0;
constexpr std::size_t kStrategyTallListed = 30;
constexpr std::size_t kStrategyNotesSent = 25;
constexpr std::size_t kStrategyNoteUnits = 700;

// x rounded to one decimal, halves away from zero; 0 for a number that is not finite.
double strategyR1(double x) {
  if (!std::isfinite(x)) return 0;
  const double r = std::round(x * 10) / 10;
  return std::isfinite(r) ? r : x;
}

Json strategyText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

template <class T>
Json strategyOptional(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// hours × 52 as an integer (a real beyond the integer range).
Json strategyPerYear(std::int64_t hoursPerWeek) {
  if (hoursPerWeek > -100000000000000LL && hoursPerWeek < 100000000000000LL) return Json(hoursPerWeek * 52);
  return Json(static_cast<double>(hoursPerWeek) * 52);
}

bool strategyAlive(const GardenPlant& gp) {
  return gp.plantStatus != PlantStatus::dead && gp.plantStatus != PlantStatus::transplanted;
}

double strategyMatureHeight(const GardenPlant& gp) {
  if (gp.maxHeight && *gp.maxHeight > 0) return *gp.maxHeight;
  return gp.plant->height;
}

double strategyMatureFootprint(const GardenPlant& gp) {
  const double w = gp.maxWidth && *gp.maxWidth > 0 ? *gp.maxWidth : gp.plant->width;
  if (!(w > 0) || !std::isfinite(w)) return 0;
  if (gp.isHedge && gp.hedgeLength && *gp.hedgeLength > 0 && std::isfinite(*gp.hedgeLength)) return w * *gp.hedgeLength;
  return std::numbers::pi * (w / 2) * (w / 2) * static_cast<double>(gp.copies);
}

// The trimmed text; beyond 700 UTF-16 code units its first 700 and "…" (a character that does
// not fit whole is left out).
std::string strategyClip(std::string_view raw) {
  const std::string s = text::trim(raw);
  std::size_t units = 0, i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    const std::size_t width = len == 4 ? 2 : 1;
    if (units + width > kStrategyNoteUnits) return s.substr(0, i) + "\u2026";
    units += width;
    i += len;
  }
  return s;
}

std::string_view strategySoilLabel(SoilType type) {
  switch (type) {
    case SoilType::L: return "light / sandy soil (drains fast, low water retention)";
    case SoilType::M: return "medium / loamy soil (balanced, good for most crops)";
    case SoilType::S: return "heavy soil (clay-loam, holds water, compacts when wet)";
    case SoilType::T: break;
  }
  return "clay soil (very heavy, waterlogging risk, hard when dry)";
}

std::string_view strategyConditionLabel(SoilConditions c) {
  switch (c) {
    case SoilConditions::S: return "salty";
    case SoilConditions::K: return "chalky / limey";
    case SoilConditions::R: return "rocky / stony";
    case SoilConditions::P: return "polluted";
    case SoilConditions::W: return "waterlogged";
    case SoilConditions::D: break;
  }
  return "drought-prone";
}

std::string_view strategyLandscapeLabel(Ecosystem e) {
  switch (e) {
    case Ecosystem::F: return "forest";
    case Ecosystem::S: return "steppe";
    case Ecosystem::M: return "montane";
    case Ecosystem::O: return "open land";
    case Ecosystem::W: return "wetland";
    case Ecosystem::E: return "edge / transition";
    case Ecosystem::U: return "urban";
    case Ecosystem::C: return "cultivated land";
    case Ecosystem::K: break;
  }
  return "coastal";
}

Json strategyGardenSection(const Garden& garden, double nonPlantableM2, double plantableM2) {
  Json g = Json::object();
  g["name"] = garden.name;
  g["size_m2"] = strategyOptional(garden.size);
  g["plantable_area_m2"] = strategyR1(plantableM2);
  g["non_plantable_area_m2"] = strategyR1(nonPlantableM2);
  g["garden_type"] = std::string(toCode(garden.gardenType));
  g["country"] = garden.countryCode;
  return g;
}

Json strategySiteSection(const Garden& garden) {
  Json conditions = Json::array();
  for (SoilConditions c : garden.soilConditions) conditions.push_back(strategyConditionLabel(c));
  Json landscapes = Json::array();
  for (Ecosystem e : garden.landscapeType) landscapes.push_back(strategyLandscapeLabel(e));
  Json sampled = Json::object();
  if (garden.siteData) {
    if (const Json* values = field(*garden.siteData, "values"); values && values->is_object()) {
      for (auto it = values->begin(); it != values->end(); ++it) {
        if (!it.value().is_number()) continue;
        const double v = it.value().get<double>();
        if (std::isfinite(v)) sampled[it.key()] = strategyR1(v);
      }
    }
  }
  const bool noSamples = sampled.empty();
  Json s = Json::object();
  s["hardiness_zone"] = strategyOptional(garden.hardinessZone);
  s["soil_type"] = strategySoilLabel(garden.soilType);
  s["soil_fertility_1_to_6"] = strategyOptional(garden.soilFertility);
  s["soil_fertility_note"] = "Scale 1 (very poor) to 6 (very fertile).";
  s["ph_value"] = garden.phValue && std::isfinite(*garden.phValue) ? Json(*garden.phValue) : Json(nullptr);
  s["soil_conditions"] = std::move(conditions);
  s["landscape_types"] = std::move(landscapes);
  s["sampled_values"] = std::move(sampled);
  s["sampled_note"] = noSamples ? "No geo-sampled site values available for this garden."
                                : "Values sampled from official raster maps at the garden centre.";
  return s;
}

Json strategyVisionSection(const std::optional<GardenVision>& vision) {
  if (!vision || !vision->hasContent()) {
    return Json{{"has_vision", false},
                {"note",
                 "The user has not written a vision yet. Infer intent from the existing plants and the garden type, "
                 "and say in the summary that a written vision would sharpen the plan."}};
  }
  Json goals = Json::object();
  for (const auto& [key, weight] : vision->weights()) goals[key] = weight;
  Json emphasised = Json::array();
  for (const auto& [key, weight] : vision->emphasisedGoals())
    emphasised.push_back(key + " (" + std::to_string(weight) + "/5)");
  Json v = Json::object();
  v["has_vision"] = true;
  v["dream_text"] = strategyText(vision->vision);
  v["inspiration"] = strategyText(vision->inspiration);
  v["existing_elements"] = vision->existingElements;
  v["desired_elements"] = vision->desiredElements;
  v["goal_weights_1_to_5"] = std::move(goals);
  v["emphasised_goals"] = std::move(emphasised);
  v["design"] = Json{{"visibility_1_to_7", vision->visibility},
                     {"character_1_to_7", vision->character},
                     {"style_1_to_7", vision->style}};
  v["time_budget"] = Json{{"hours_per_week_now", vision->timeNow},
                          {"hours_per_week_future", vision->timeFuture},
                          {"note", "Hours per week, all helping people combined. This is the hard constraint for "
                                   "feasibility."}};
  return v;
}

Json strategyAreaSection(const std::vector<const GardenPlant*>& planted, double occupiedTodayM2, double plantableM2) {
  double full = 0;
  for (const GardenPlant* gp : planted) full += strategyMatureFootprint(*gp);
  const double p = std::isfinite(plantableM2) ? plantableM2 : 0;
  const double o = std::isfinite(occupiedTodayM2) ? occupiedTodayM2 : 0;
  const double fullPercent = p > 0 ? full / p * 100 : 0;
  const bool overcrowded = fullPercent > 100;
  Json a = Json::object();
  a["plantable_area_m2"] = strategyR1(p);
  a["occupied_today_m2"] = strategyR1(o);
  a["free_today_m2"] = strategyR1(std::max(0.0, p - o));
  a["free_today_percent"] = p > 0 ? strategyR1((p - o) / p * 100) : 0.0;
  a["occupied_at_full_size_m2"] = strategyR1(full);
  a["occupied_at_full_size_percent"] = strategyR1(fullPercent);
  a["overcrowded_at_full_size"] = overcrowded;
  a["note"] = overcrowded
                  ? "This is a FULL-SIZE projection decades out, not a description of today. It means a gradual "
                    "thinning step will be needed at some point \u2014 it does NOT mean anything must be felled now. "
                    "Plan the succession, do not clear the garden."
                  : "Existing plants fit within the plantable area even at full size. There is room to plant "
                    "generously.";
  return a;
}

Json strategyWorkSection(const std::vector<const GardenPlant*>& planted, const std::optional<GardenVision>& vision) {
  double minutes = 0;
  for (const GardenPlant* gp : planted) {
    const double care = static_cast<double>(gp->careMinutes.value_or(60));
    const double harvest = static_cast<double>(gp->harvestMinutes.value_or(30));
    minutes += (care + harvest) * static_cast<double>(gp->copies);
  }
  const double h = minutes / 60;
  Json w = Json::object();
  w["existing_plants_hours_per_year"] = strategyR1(h);
  w["existing_plants_hours_per_week_avg"] = strategyR1(h / 52);
  w["available_hours_per_week_now"] = vision ? Json(vision->timeNow) : Json(nullptr);
  w["available_hours_per_week_future"] = vision ? Json(vision->timeFuture) : Json(nullptr);
  w["available_hours_per_year_now"] = vision ? strategyPerYear(vision->timeNow) : Json(nullptr);
  w["available_hours_per_year_future"] = vision ? strategyPerYear(vision->timeFuture) : Json(nullptr);
  w["free_hours_per_year_for_new_work"] =
      vision ? Json(strategyR1(std::max(0.0, static_cast<double>(vision->timeNow) * 52 - h))) : Json(nullptr);
  w["budget_note"] =
      "This is the yearly capacity for NEW work after existing upkeep. A plan that schedules far less than this is "
      "under-using the user's time \u2014 they will feel the garden is progressing too slowly.";
  w["existing_load_percent_of_available"] =
      vision && vision->timeNow >= 1 ? Json(strategyR1(h / 52 / static_cast<double>(vision->timeNow) * 100))
                                     : Json(nullptr);
  w["note"] =
      "Care/harvest minutes are user-entered where available, otherwise estimated at 60 + 30 min per plant per year. "
      "This covers the EXISTING planting only \u2014 new plantings and construction come on top.";
  return w;
}

Json strategyTallEntry(const GardenPlant& gp) {
  const Plant& p = *gp.plant;
  Json e = Json::object();
  e["gardenplant_id"] = strategyOptional(gp.id);
  e["name_latin"] = p.name_latin;
  e["name_common"] = p.name_common;
  e["age_years"] = strategyOptional(gp.gpAge());
  e["mature_height_m"] = strategyR1(strategyMatureHeight(gp));
  e["mature_footprint_m2"] = strategyR1(strategyMatureFootprint(gp));
  e["copies"] = gp.copies;
  e["harvest_max_kg"] = strategyText(p.harvest_max_kg);
  e["fruits_after_years"] = p.fruits_after_years;
  e["productive_period_years"] = strategyText(p.productive_period_years);
  e["age_max_years"] = p.age_max;
  e["can_be_pollarded"] = p.lopping;
  return e;
}

Json strategyShadingSection(const std::vector<const GardenPlant*>& planted) {
  std::vector<std::pair<double, const GardenPlant*>> tall;
  for (const GardenPlant* gp : planted)
    if (strategyMatureHeight(*gp) >= kStrategyTallHeightM) tall.emplace_back(strategyMatureFootprint(*gp), gp);
  std::stable_sort(tall.begin(), tall.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  Json listed = Json::array();
  for (std::size_t i = 0; i < tall.size() && i < kStrategyTallListed; ++i) listed.push_back(strategyTallEntry(*tall[i].second));
  Json s = Json::object();
  s["shade_relevant_height_m"] = kStrategyTallHeightM;
  s["tall_plant_count"] = tall.size();
  s["tall_plants"] = std::move(listed);
  s["note"] =
      "Ranked by mature footprint, largest first. A plant with a large footprint, low yield and no role in the vision "
      "is the first candidate for removal or pollarding.";
  return s;
}

Json strategyBriefEntry(const GardenPlant& gp) {
  return Json{{"gardenplant_id", strategyOptional(gp.id)},
              {"name_latin", gp.plant->name_latin},
              {"name_common", gp.plant->name_common},
              {"copies", gp.copies}};
}

Json strategyFullEntry(const GardenPlant& gp) {
  const Plant& p = *gp.plant;
  Json e = Json::object();
  e["gardenplant_id"] = strategyOptional(gp.id);
  e["name_latin"] = p.name_latin;
  e["name_common"] = p.name_common;
  e["variety"] = strategyText(gp.variant);
  e["copies"] = gp.copies;
  e["age_years"] = strategyOptional(gp.gpAge());
  e["germ_year"] = strategyOptional(gp.germYear);
  e["growtype"] = p.growtype;
  e["mature_height_m"] = strategyR1(strategyMatureHeight(gp));
  e["mature_footprint_m2"] = strategyR1(strategyMatureFootprint(gp));
  e["staple_crop"] = p.staple_crop.value_or("") == "true";
  e["harvest_max_kg"] = strategyText(p.harvest_max_kg);
  e["fruits_after_years"] = p.fruits_after_years;
  e["frost_zone_min"] = p.frostresistance_min;
  e["frost_zone_max"] = p.frostresistance_max;
  return e;
}

Json strategyPlantsSection(const std::vector<GardenPlant>& plants) {
  std::int64_t alive = 0;
  Json existing = Json::array(), ideas = Json::array(), removals = Json::array();
  for (const GardenPlant& gp : plants) {
    if (!strategyAlive(gp)) continue;
    ++alive;
    if (gp.plantStatus == PlantStatus::planted) existing.push_back(strategyFullEntry(gp));
    if (gp.plantStatus == PlantStatus::idea) ideas.push_back(strategyBriefEntry(gp));
    if (gp.plantStatus == PlantStatus::idea_of_removal) removals.push_back(strategyBriefEntry(gp));
  }
  Json p = Json::object();
  p["total_alive"] = alive;
  p["planted_count"] = existing.size();
  p["idea_count"] = ideas.size();
  p["marked_for_removal_count"] = removals.size();
  p["existing"] = std::move(existing);
  p["already_planned_as_idea"] = std::move(ideas);
  p["already_marked_for_removal"] = std::move(removals);
  return p;
}

Json strategyInfrastructureSection(const std::vector<GardenLayer>& layers) {
  Json existing = Json::array(), desired = Json::array(), remove = Json::array();
  for (const GardenLayer& layer : layers) {
    const std::string status = layer->layerStatus && !layer->layerStatus->empty() ? *layer->layerStatus : "existing";
    std::string description = layer->type;
    if (layer->title && !text::isBlank(*layer->title)) description += " \"" + text::trim(*layer->title) + "\"";
    if (status == "existing") existing.push_back(description);
    if (status == "desired") desired.push_back(description);
    if (status == "remove") remove.push_back(description);
  }
  Json s = Json::object();
  s["layer_count"] = layers.size();
  s["existing"] = std::move(existing);
  s["desired"] = std::move(desired);
  s["to_remove"] = std::move(remove);
  s["note"] =
      "Layers with status \"desired\" are things the user has already drawn as a plan. Fold them into the phases "
      "rather than proposing something different.";
  return s;
}

Json strategyNotesSection(const std::vector<Note>& notes) {
  std::vector<const Note*> sorted;
  for (const Note& n : notes) sorted.push_back(&n);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Note* a, const Note* b) { return a->createdAt > b->createdAt; });
  Json out = Json::array();
  for (std::size_t i = 0; i < sorted.size() && i < kStrategyNotesSent; ++i) {
    const Note& n = *sorted[i];
    out.push_back(Json{{"title", strategyText(n.title)},
                       {"text", strategyClip(n.note.value_or(""))},
                       {"created_at", n.createdAt.dateString()}});
  }
  return out;
}

}  // namespace

Json GardenStrategyContext::build(const Garden& garden, const std::vector<GardenPlant>& plants,
                                  const std::vector<GardenLayer>& layers, const std::vector<Note>& notes,
                                  const std::optional<GardenVision>& vision, double occupiedTodayM2,
                                  double nonPlantableM2, double plantableM2) {
  std::vector<const GardenPlant*> planted;
  for (const GardenPlant& gp : plants)
    if (gp.plantStatus == PlantStatus::planted) planted.push_back(&gp);
  Json context = Json::object();
  context["garden"] = strategyGardenSection(garden, nonPlantableM2, plantableM2);
  context["site"] = strategySiteSection(garden);
  context["vision"] = strategyVisionSection(vision);
  context["area_balance"] = strategyAreaSection(planted, occupiedTodayM2, plantableM2);
  context["work_balance"] = strategyWorkSection(planted, vision);
  context["shading"] = strategyShadingSection(planted);
  context["plants"] = strategyPlantsSection(plants);
  context["infrastructure"] = strategyInfrastructureSection(layers);
  context["notes"] = strategyNotesSection(notes);
  return context;
}

}  // namespace grv
