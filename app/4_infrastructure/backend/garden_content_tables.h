#pragma once
// The backend tables, views and procedures of the garden content repositories, declared on the
// embedded backend (the hosted backend has them in its own schema). Each area declares its own:
//
// Notes (declareGardenContentNotesTables):
//   "notes"            journal notes, owned through "user_id"; other signed-in users read the
//                      rows whose "is_public" is true;
//   "noteTasks"        the task of a note, owned through "note_id";
//   "notesPhotos"      the photos of a note, owned through "note_id", one row per
//                      ("note_id", "photo_path");
//   "notePermissions"  sharing rows of a note, owned through "note_id";
//   bucket "note-photo" (private: an object is read and removed by its owner);
//   "note_photo_path_usage"  procedure: the number of photo rows whose "photo_path" is "p_path";
//   "garden_photo_storage"   procedure: {"used_bytes"}: the bytes of the photos of the caller's
//                            notes of garden "p_garden_id".
//
// Client register (owned through "user_id"; record ids are texts the device makes):
//   "clients", "client_notes", "client_time_entries", "garden_log".
// Plant events and groups:
//   "gardenPlant_events"      dated events of a garden plant, owned through "gardenplant_id";
//   "groups"                  named groups of garden plants, owned through "gardenid";
//   "gp_events_view_private"  the caller's own plant events with their plant and garden;
//   "public_gp_events_view"   the events of plants in gardens that are not private.
// Storage: drone photos go to the notes' private bucket "note-photo".
// Procedure "garden_drone_images" (p_garden_id): the garden's drone image layers with "layer_id",
// "title", "path" (the layer's photo reference), "size_bytes", "in_cloud", "created_at".
namespace grv {

class EmbeddedBackend;

// Declares the four areas' tables, after the garden store's and the plant catalogue's.
void declareGardenContentTables(EmbeddedBackend& backend);
void declareGardenContentNotesTables(EmbeddedBackend& backend);

// The public side of gardens: visions, statistics, likes, shares, invitations, the public
// garden view, the plant of the day, roadmap rewards and the stored 3D models.
void declareGardenContentPublicTables(EmbeddedBackend& backend);
void declareGardenContentClientsTables(EmbeddedBackend& backend);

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
