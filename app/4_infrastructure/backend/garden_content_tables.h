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
namespace grv {

class EmbeddedBackend;

void declareGardenContentTables(EmbeddedBackend& backend);
void declareGardenContentNotesTables(EmbeddedBackend& backend);

// The public side of gardens: visions, statistics, likes, shares, invitations, the public
// garden view, the plant of the day, roadmap rewards and the stored 3D models.
void declareGardenContentPublicTables(EmbeddedBackend& backend);

}  // namespace grv
