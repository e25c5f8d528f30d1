#pragma once
// The backend tables, views and procedures of the garden content repositories, declared on the
// embedded backend (the hosted backend has them in its own schema). Each area declares its own;
// declareGardenContentTables declares them all, after the garden store and plant catalogue.
namespace grv {

class EmbeddedBackend;

void declareGardenContentTables(EmbeddedBackend& backend);

// Bed plantings, the animal catalogue and garden animals, map drafts:
//   "bed_plantings"          a bed's plantings (text id), owned through "garden_id";
//   "animals"                the animal catalogue, readable by every caller;
//   "gardenanimals"          the animals kept in a garden, owned through "garden_id";
//   "get_animals_localized"  procedure: every catalogue animal, its texts also under "localized_";
//   "map_drafts"             garden sketches drawn outside the app (text id, "content" document);
//   "claim_map_draft"        procedure: gives the caller the draft "p_id" (null when there is
//                            none; "42501" when another account claimed it);
//   "mark_map_draft_garden"  procedure: records the caller's garden "p_garden_id" on draft "p_id".
void declareGardenContentBedsTables(EmbeddedBackend& backend);

}  // namespace grv
