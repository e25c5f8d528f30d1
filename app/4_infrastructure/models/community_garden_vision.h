#pragma once
// CommunityGardenVision: the vision a public garden shares: its text and nine goal weights,
// each a whole number or none. toWeightMap gives the nine weights as the labelled axes that
// the community garden pop-up and the public garden page chart.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace grv {

struct CommunityGardenVision {
  std::optional<std::string> vision;
  std::optional<std::int64_t> weightSelfSufficiency;
  std::optional<std::int64_t> weightAutarky;
  std::optional<std::int64_t> weightCreativity;
  std::optional<std::int64_t> weightWellness;
  std::optional<std::int64_t> weightTherapy;
  std::optional<std::int64_t> weightEvents;
  std::optional<std::int64_t> weightSales;
  std::optional<std::int64_t> weightMovement;
  std::optional<std::int64_t> weightLearning;

  bool operator==(const CommunityGardenVision&) const = default;
};

// Label and value of one chart axis.
using WeightAxis = std::pair<std::string, double>;

// Always the nine axes in chart order ("Self-Sufficiency", "Autarky", "Creativity", "Wellness",
// "Therapy", "Events", "Sales", "Movement", "Learning"); a weight that is none gives 0.
std::vector<WeightAxis> toWeightMap(const CommunityGardenVision& vision);

}  // namespace grv
