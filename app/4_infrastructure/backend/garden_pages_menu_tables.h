#pragma once
// What the garden pages add to the embedded backend's tables: a visitor of someone else's
// garden writes nothing into it. Gardens, their plants and layers are their owner's already;
// these rules close the rest:
//   "notes"           a note that names a garden ("garden_id") or a garden plant
//                     ("gardenPlant_id") of another user is refused with "42501" (a garden or
//                     plant that does not exist is no one's);
//   "garden_members"  only the backend itself (accepting an invitation) or the garden's owner
//                     writes a membership; a user making themself a member of another's garden
//                     is refused with "42501".
// Declared after the tables they guard.
namespace grv {

class EmbeddedBackend;

void declareGardenPagesMenuTables(EmbeddedBackend& backend);

}  // namespace grv
