#pragma once
// The backend tables, procedure and rules that the garden store relies on, declared on the
// embedded backend (the hosted backend has them in its own schema):
//
//   "gardens"                 a user's gardens, owned through "user_id";
//   "gardenPlants"            the plants of a garden, owned through "garden_id";
//   "groups_of_gardenplants"  links of a garden plant ("gardenplantid") to a plant group ("groupid");
//   "garden_layers"           the drawn map layers of a garden, owned through "garden_id";
//   "merge_garden_roadmap"    procedure: merges "p_patch" (an object of flags) into the roadmap of
//                             garden "p_garden_id" and returns the merged roadmap.
//
// Rows are limited to their user: another user neither reads nor changes them, an update or
// delete of someone else's row matches nothing, and a write that would give a row to someone
// else fails with "42501". Checks fail with "23514" naming the check:
//   "gardenPlants_nickname_check"      a nickname holds at most 29 characters;
//   "gardens_public_visibility_check"  "private", "public1_view", "public2_vision",
//                                      "public3_events" or "public4_geodata".
// A garden of a survival run holds only so many plants: when its "survival_plant_cap" is set
// (the embedded backend keeps the run's cap on the garden row), a garden-plant write that would
// take the garden's copies above it fails with code "P0001" and a message starting
// "SURVIVAL_GARDEN_FULL".
// Realtime channels hear the changes of all four tables.
namespace grv {

class EmbeddedBackend;

inline constexpr const char* kSurvivalGardenFull = "SURVIVAL_GARDEN_FULL";
inline constexpr int kGardenPlantNicknameMaxLength = 29;

void declareGardenStoreTables(EmbeddedBackend& backend);

}  // namespace grv
