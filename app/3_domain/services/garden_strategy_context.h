#pragma once
// The description of one garden that the garden strategy assistant works from: sent unchanged as
// the "context" of the strategy request, so its keys, nesting, units, rounding, order, limits and
// note texts are part of the contract with the server.
//
// Nine sections in this order: "garden", "site", "vision", "area_balance", "work_balance",
// "shading", "plants", "infrastructure", "notes". Figures are rounded to one decimal (halves away
// from zero); the area and work balances and the shading count the planted plants only; the tall
// plants are listed at most 30, largest mature footprint first; the newest 25 notes are sent, each
// text cut after 700 characters (UTF-16 code units) with "…".
#include <optional>
#include <vector>

#include "app/3_domain/entities/garden_story.h"
#include "platform/json/json_fwd.h"

namespace grv {

class GardenLayer;
struct Garden;
struct GardenPlant;
struct Note;

struct GardenStrategyContext {
  // occupiedTodayM2, nonPlantableM2 and plantableM2 come from the garden's area summary (without
  // one: 0, 0 and the garden's size or 0). Inputs are only read; the notes are sorted on a copy.
  static Json build(const Garden& garden, const std::vector<GardenPlant>& plants, const std::vector<GardenLayer>& layers,
                    const std::vector<Note>& notes, const std::optional<GardenVision>& vision, double occupiedTodayM2,
                    double nonPlantableM2, double plantableM2);
};

}  // namespace grv
