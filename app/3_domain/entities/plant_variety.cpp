#include "app/3_domain/entities/plant_variety.h"

#include <algorithm>
#include <cctype>

namespace grv {

namespace {

bool isBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

const std::string* entry(const OrderedEntries<std::string>& map, std::string_view key) {
  for (const auto& [k, v] : map)
    if (k == key) return &v;
  return nullptr;
}

std::optional<std::string> textIn(const OrderedEntries<std::string>& map, std::string_view language) {
  const std::string* found = entry(map, language);
  if (!found) found = entry(map, "en");
  if (!found) found = entry(map, "de");
  if (found && !isBlank(*found)) return *found;
  for (const auto& [k, v] : map)
    if (!isBlank(v)) return v;
  return std::nullopt;
}

}  // namespace

std::string PlantVariety::localizedName(std::string_view language) const {
  const std::string* found = entry(nameLocalized, language);
  if (found && !isBlank(*found)) return *found;
  return name;
}

std::optional<std::string> PlantVariety::taglineFor(std::string_view language) const { return textIn(tagline, language); }

std::optional<std::string> PlantVariety::careNotesFor(std::string_view language) const {
  return textIn(careNotes, language);
}

std::optional<std::string> PlantVariety::descriptionFor(std::string_view section, std::string_view language) const {
  for (const auto& [k, v] : description)
    if (k == section) return v.empty() ? std::nullopt : textIn(v, language);
  return std::nullopt;
}

bool PlantVariety::hasParents() const {
  return motherVarietyId || fatherVarietyId || (parentage && !isBlank(*parentage));
}

SeasonSpan PlantVariety::storableSpan() const { return SeasonSpan::parseAuto(storable); }
SeasonSpan PlantVariety::fruitSpan() const { return SeasonSpan::parseAuto(harvestmonthFruit); }
SeasonSpan PlantVariety::blossomSpan() const { return SeasonSpan::parseAuto(blossomMonths); }

}  // namespace grv
