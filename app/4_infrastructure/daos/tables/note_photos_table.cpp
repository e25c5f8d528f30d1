// The "note_photos" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(NotePhotosSpec, GRV_COLUMNS_NOTE_PHOTOS, "note_photos", "NotePhotoRow", "NotePhotosCompanion", true, "id", )
GRV_DB_DEFINE_ROW(NotePhotoRow)
GRV_DB_DEFINE_COMPANION(NotePhotosCompanion)

}  // namespace grv::db
