#include "app/3_domain/entities/plant_report.h"

#include <array>

#include "app/3_domain/core/text_util.h"

namespace grv {

namespace {
constexpr std::array<std::string_view, 3> kStatusCodes = {"open", "approved", "rejected"};
constexpr std::array<std::string_view, 6> kCategoryCodes = {"basics", "location", "usage", "texts", "photo", "other"};
}  // namespace

std::string_view PlantReportStatusX::code(PlantReportStatus s) { return kStatusCodes[static_cast<size_t>(s)]; }

PlantReportStatus PlantReportStatusX::fromCode(const std::optional<std::string>& code) {
  if (code)
    for (size_t i = 0; i < kStatusCodes.size(); ++i)
      if (kStatusCodes[i] == *code) return static_cast<PlantReportStatus>(i);
  return PlantReportStatus::open;
}

std::string_view PlantReportCategoryX::code(PlantReportCategory c) { return kCategoryCodes[static_cast<size_t>(c)]; }

std::string PlantReportCategoryX::labelKey(PlantReportCategory c) {
  return "tPLANT_REPORT_CAT_" + text::upper(code(c));
}

PlantReportCategory PlantReportCategoryX::fromCode(const std::optional<std::string>& code) {
  if (code)
    for (size_t i = 0; i < kCategoryCodes.size(); ++i)
      if (kCategoryCodes[i] == *code) return static_cast<PlantReportCategory>(i);
  return PlantReportCategory::other;
}

std::vector<PlantReportChange> PlantReportChange::listFromMap(const Json& changes) {
  std::vector<PlantReportChange> out;
  if (!changes.is_object()) return out;
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    PlantReportChange c{it.key(), std::nullopt, std::nullopt};
    if (it.value().is_object()) {
      if (const Json* o = grv::field(it.value(), "old")) c.oldValue = *o;
      if (const Json* n = grv::field(it.value(), "new")) c.newValue = *n;
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace grv
