#pragma once
// A garden's yield, nutrition, honey, firewood and areas projected year by year up to 20 years:
// ideas get planted when their time comes, plants grow, age and die (the garden simulation on the
// growth model), and each horizon sums the plants that count for analysis then.
#include <optional>

#include "app/3_domain/services/garden_projection.h"

namespace grv {

struct Garden;
struct GardenPlant;

// The horizons 0 to 10, 12, 14, 16, 18 and 20 years. The reference area is the given area when
// above 0, else the garden's size when at least 1 m², else none. Horizon 0 sums the plants that
// count for analysis today; later horizons the projected plants that count then, an idea without
// germination year standing as planted from its planned year (futureEvent, none counts 0) on.
GardenProjection projectGarden(const Garden& garden, std::optional<double> referenceAreaM2 = std::nullopt);

// Yearly firewood growth in stere of a tree, shrub or climber of some age: a wood cylinder of
// radius crown ÷ 8 (at most 1.5 m) and the plant's height, 1 % of it a year ÷ 0.7, less with age
// (to 30 % of the way to its maximum age, 80 years when unknown), times the copies; 0 otherwise.
double estimatedFirewoodRmPerYear(const GardenPlant& plant);
// Yearly honey potential in kg: nectar³ × 0.00015 × occupied space, growing to full from the
// first fruit year (10 when unknown) over as many years; an unknown age counts 1.
double estimatedHoneyKg(const GardenPlant& plant);

}  // namespace grv
