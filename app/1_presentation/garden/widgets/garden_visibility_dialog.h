#pragma once
// The garden visibility dialog: how far a garden is published (five levels from "private" to
// "public4_geodata") and its public details (the place at its centre, whether the owner is
// shown, a description, tags), edited on a copy. Answers the edited garden after Save, nothing
// after Cancel or a click outside. The levels are the shared visibility tiles
// ("garden.visibility.tile.<value>"). Semantics ids: "garden.visibility" and
// "garden.visibility.<explain|public|place|showOwner|description|tagField|addTag|tags|tag.<n>|
// scrollHint|cancel|save>".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/1_presentation/garden/garden_creation_v2/garden_address_search.h"
#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

Task<std::optional<Garden>> showGardenVisibilityDialog(QWidget* context, Garden garden);

struct GardenVisibilityDeps {
  std::function<Task<ReverseAddress>(LatLng point)> reverse;  // default: GardenAddressSearch::reverse
};
Task<std::optional<Garden>> showGardenVisibilityDialog(QWidget* context, Garden garden, GardenVisibilityDeps deps);

// The five levels, closed to open (the visibility tiles' values).
const std::vector<std::string>& gardenVisibilityLevels();
// The tags after adding `typed`: trimmed; blank adds nothing; a tag already there is not added again.
std::vector<std::string> addGardenTag(std::vector<std::string> tags, const std::string& typed);
// The place row's text: postal code and country code (each only when not empty) joined by " · ";
// empty when both are empty.
std::string gardenPlaceText(const std::optional<std::string>& postalCode, const std::string& countryCode);

}  // namespace grv
