#pragma once
// What the garden strategy assistant will know about a garden, and how good that knowledge is:
// one row per item (plants, ideas, vision, elements, time, size, soil, zone, pH, sampled values,
// drawn layers, plantable area, notes), each with its shown value, a level and, when not ok, the
// translation key of the advice. The readiness dialog lets the user continue unless a row is critical.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_story.h"

namespace grv {

struct Garden;
struct GardenPlant;
struct Note;

enum class ReadinessLevel { ok, warn, critical };

// "ReadinessLevel.warn"
std::string toString(ReadinessLevel level);

struct ReadinessItem {
  std::string labelKey;  // "tGSR_…"
  std::string value;     // shown beside the label, formatted ("—" when missing)
  ReadinessLevel level = ReadinessLevel::ok;
  std::optional<std::string> hintKey;  // the advice for a row that is not ok
  bool operator==(const ReadinessItem&) const = default;
};

struct ReadinessReport {
  std::vector<ReadinessItem> items;  // in the order of the check

  bool hasCritical() const;
  // The items that are not ok, in item order.
  std::vector<ReadinessItem> problems() const;
  bool operator==(const ReadinessReport&) const = default;
};

// The figures of the garden's cached area summary that the check reads.
struct ReadinessAreaFigures {
  std::int64_t totalAreaM2 = 0;      // the garden's size when the summary was made
  std::int64_t layerEntryCount = 0;  // drawn area layers with a positive area
  double nonPlantableM2 = 0;
  bool operator==(const ReadinessAreaFigures&) const = default;
};

struct GardenStrategyReadiness {
  // areaSummary: none while no area summary of the garden has been computed.
  static ReadinessReport check(const std::optional<ReadinessAreaFigures>& areaSummary, const Garden& garden,
                               const std::vector<GardenPlant>& plants, const std::vector<Note>& notes,
                               const std::optional<GardenVision>& vision);
};

}  // namespace grv
