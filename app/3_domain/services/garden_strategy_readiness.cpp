#include "app/3_domain/services/garden_strategy_readiness.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/3_domain/core/text_util.h"
#include "app/3_domain/core/text_util_utf16.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_story.h"
#include "app/3_domain/entities/note.h"
#include "app/3_domain/services/safe_num.h"

namespace grv {

namespace {

constexpr const char* kReadinessMissing = "\u2014";

// The shortest decimal text that reads back as the same number, always with a decimal point
// (7 is "7.0"); "—" for a number that is not finite.
std::string readinessDecimal(double value) {
  if (!std::isfinite(value)) return kReadinessMissing;
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, ec == std::errc() ? end : buf);
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

std::string_view readinessSoilWord(SoilType type) {
  switch (type) {
    case SoilType::L: return "leicht";
    case SoilType::M: return "mittel";
    case SoilType::S: return "schwer";
    case SoilType::T: break;
  }
  return "Ton";
}

ReadinessItem readinessRow(std::string labelKey, std::string value, ReadinessLevel level,
                           std::optional<std::string> hintKey = std::nullopt) {
  return ReadinessItem{std::move(labelKey), std::move(value), level, std::move(hintKey)};
}

}  // namespace

std::string toString(ReadinessLevel level) {
  switch (level) {
    case ReadinessLevel::ok: return "ReadinessLevel.ok";
    case ReadinessLevel::warn: return "ReadinessLevel.warn";
    case ReadinessLevel::critical: break;
  }
  return "ReadinessLevel.critical";
}

bool ReadinessReport::hasCritical() const {
  return std::any_of(items.begin(), items.end(), [](const ReadinessItem& i) { return i.level == ReadinessLevel::critical; });
}

std::vector<ReadinessItem> ReadinessReport::problems() const {
  std::vector<ReadinessItem> out;
  std::copy_if(items.begin(), items.end(), std::back_inserter(out),
               [](const ReadinessItem& i) { return i.level != ReadinessLevel::ok; });
  return out;
}

ReadinessReport GardenStrategyReadiness::check(const std::optional<ReadinessAreaFigures>& areaSummary,
                                               const Garden& garden, const std::vector<GardenPlant>& plants,
                                               const std::vector<Note>& notes,
                                               const std::optional<GardenVision>& vision) {
  std::int64_t planted = 0, ideas = 0;
  for (const GardenPlant& gp : plants) {
    if (gp.plantStatus == PlantStatus::planted) ++planted;
    if (gp.plantStatus == PlantStatus::idea) ++ideas;
  }
  ReadinessReport report;
  auto& items = report.items;

  // 1, 2. Plants and ideas.
  if (planted == 0) {
    items.push_back(readinessRow("tGSR_PLANTS", kReadinessMissing, ReadinessLevel::critical, "tGSR_PLANTS_HINT_NONE"));
  } else if (planted <= 2) {
    items.push_back(readinessRow("tGSR_PLANTS", std::to_string(planted), ReadinessLevel::warn, "tGSR_PLANTS_HINT_FEW"));
  } else {
    items.push_back(readinessRow("tGSR_PLANTS", std::to_string(planted), ReadinessLevel::ok));
  }
  if (planted > 0) items.push_back(readinessRow("tGSR_PLANT_IDEAS", std::to_string(ideas), ReadinessLevel::ok));

  // 3. Vision text.
  const std::size_t length = vision && vision->vision ? text::utf16Length(text::trim(*vision->vision)) : 0;
  if (length == 0) {
    items.push_back(readinessRow("tGSR_VISION", kReadinessMissing, ReadinessLevel::critical, "tGSR_VISION_HINT_NONE"));
  } else if (length < 80) {
    items.push_back(readinessRow("tGSR_VISION", std::to_string(length), ReadinessLevel::warn, "tGSR_VISION_HINT_SHORT"));
  } else {
    items.push_back(readinessRow("tGSR_VISION", std::to_string(length), ReadinessLevel::ok));
  }

  // 4. Elements.
  const std::size_t existing = vision ? vision->existingElements.size() : 0;
  const std::size_t desired = vision ? vision->desiredElements.size() : 0;
  const std::string elements = std::to_string(existing) + " / " + std::to_string(desired);
  if (existing < 2 && desired < 2) {
    items.push_back(readinessRow("tGSR_ELEMENTS", elements, ReadinessLevel::warn, "tGSR_ELEMENTS_HINT"));
  } else {
    items.push_back(readinessRow("tGSR_ELEMENTS", elements, ReadinessLevel::ok));
  }

  // 5. Time.
  if (!vision) {
    items.push_back(readinessRow("tGSR_TIME", kReadinessMissing, ReadinessLevel::warn, "tGSR_TIME_HINT"));
  } else if (vision->timeNow == 3) {
    items.push_back(readinessRow("tGSR_TIME", "3", ReadinessLevel::warn, "tGSR_TIME_HINT"));
  } else {
    items.push_back(readinessRow("tGSR_TIME", std::to_string(vision->timeNow), ReadinessLevel::ok));
  }

  // 6. Size.
  const std::string size = garden.size ? std::to_string(*garden.size) : kReadinessMissing;
  if (!garden.size || *garden.size == 1000) {
    items.push_back(readinessRow("tGSR_SIZE", size, ReadinessLevel::warn, "tGSR_SIZE_HINT"));
  } else {
    items.push_back(readinessRow("tGSR_SIZE", size, ReadinessLevel::ok));
  }

  // 7, 8. Soil and zone (a garden always has a soil type; the zone may be unset).
  items.push_back(readinessRow("tGSR_SOIL", std::string(readinessSoilWord(garden.soilType)), ReadinessLevel::ok));
  if (garden.hardinessZone) {
    items.push_back(readinessRow("tGSR_ZONE", std::to_string(*garden.hardinessZone), ReadinessLevel::ok));
  } else {
    items.push_back(readinessRow("tGSR_ZONE", kReadinessMissing, ReadinessLevel::warn, "tGSR_ZONE_HINT"));
  }

  // 9. pH.
  if (garden.phValue && std::isfinite(*garden.phValue)) {
    items.push_back(readinessRow("tGSR_PH", readinessDecimal(*garden.phValue), ReadinessLevel::ok));
  } else {
    items.push_back(readinessRow("tGSR_PH", kReadinessMissing, ReadinessLevel::warn, "tGSR_PH_HINT"));
  }

  // 10. Sampled site values.
  std::string sampled = kReadinessMissing;
  if (garden.siteData) {
    if (const Json* values = field(*garden.siteData, "values"); values && values->is_object() && !values->empty())
      sampled = std::to_string(values->size());
  }
  items.push_back(readinessRow("tGSR_SAMPLED", sampled, ReadinessLevel::ok));

  // 11, 12. Drawn layers and plantable area.
  if (!areaSummary) {
    items.push_back(readinessRow("tGSR_LAYERS", "?", ReadinessLevel::warn, "tGSR_LAYERS_HINT_COLD"));
  } else if (areaSummary->layerEntryCount <= 0) {
    items.push_back(readinessRow("tGSR_LAYERS", "0", ReadinessLevel::warn, "tGSR_LAYERS_HINT_NONE"));
  } else {
    items.push_back(readinessRow("tGSR_LAYERS", std::to_string(areaSummary->layerEntryCount), ReadinessLevel::ok));
  }
  if (areaSummary) {
    const double plantable = static_cast<double>(areaSummary->totalAreaM2) - areaSummary->nonPlantableM2;
    const auto rounded = plantable > 0 ? safe_num::roundToInt(plantable) : std::nullopt;
    if (rounded) items.push_back(readinessRow("tGSR_PLANTABLE", std::to_string(*rounded) + " m\u00b2", ReadinessLevel::ok));
  }

  // 13. Notes.
  items.push_back(readinessRow("tGSR_NOTES", std::to_string(notes.size()), ReadinessLevel::ok));
  return report;
}

}  // namespace grv
