// The "notes" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(NotesSpec, GRV_COLUMNS_NOTES, "notes", "NoteRow", "NotesCompanion", true, "id", )
GRV_DB_DEFINE_ROW(NoteRow)
GRV_DB_DEFINE_COMPANION(NotesCompanion)

}  // namespace grv::db
