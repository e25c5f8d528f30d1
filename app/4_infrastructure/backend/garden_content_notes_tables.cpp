#include "app/4_infrastructure/backend/garden_content_tables.h"

#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

using NoteD = ColumnDef::Default;
using NoteT = ColumnType;

CallContext notesSystemCaller() {
  CallContext c;
  c.service = true;
  return c;
}

void requireNotesCaller(const CallContext& caller, const char* function) {
  if (!caller.userId && !caller.service)
    throw BackendException::service(401, "42501", std::string("permission denied for function ") + function);
}

const Json& notesParameter(const Json& params, const char* name, const char* function) {
  const Json* value = field(params, name);
  if (!value)
    throw BackendException::service(404, "PGRST202",
                                    std::string("Could not find the function public.") + function +
                                        " with the given parameters in the schema cache");
  return *value;
}

// How many photo rows, of any user, use the storage path.
Json notePhotoPathUsage(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireNotesCaller(caller, "note_photo_path_usage");
  const Json& path = notesParameter(params, "p_path", "note_photo_path_usage");
  QuerySpec q;
  q.table = "notesPhotos";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // g++ 12 at -O3: a short string assignment, falsely
  q.columns = "id";
#pragma GCC diagnostic pop
  q.filters = {Filter::where("photo_path", FilterOp::eq, path)};
  q.count = true;
  return backend.query(notesSystemCaller(), q).count.value_or(0);
}

// The bytes of the photos of the caller's notes of the garden.
Json gardenPhotoStorage(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireNotesCaller(caller, "garden_photo_storage");
  const Json& gardenId = notesParameter(params, "p_garden_id", "garden_photo_storage");
  QuerySpec notes;
  notes.table = "notes";
  notes.columns = "id, notesPhotos (size_bytes)";
  notes.filters = {Filter::where("garden_id", FilterOp::eq, gardenId)};
  if (caller.userId) notes.filters.push_back(Filter::where("user_id", FilterOp::eq, *caller.userId));
  std::int64_t used = 0;
  for (const auto& note : backend.query(caller, notes).data)
    for (const auto& photo : note["notesPhotos"])
      if (photo["size_bytes"].is_number_integer()) used += photo["size_bytes"].get<std::int64_t>();
  Json answer = Json::object();
  answer["used_bytes"] = used;
  return answer;
}

}  // namespace

void declareGardenContentNotesTables(EmbeddedBackend& backend) {
  backend.declareTable(TableDef("notes")
                           .key("id")
                           .ref("user_id", NoteT::uuid, "users")
                           .ownedBy("user_id")
                           .readableWhen("is_public")
                           .col("title", NoteT::text)
                           .col("note", NoteT::text)
                           .col("created_at", NoteT::timestamp, NoteD::now)
                           .col("last_modified", NoteT::timestamp)
                           .col("pinned", NoteT::boolean, NoteD::value, false)
                           .col("is_public", NoteT::boolean, NoteD::value, false)
                           .col("story_shared_at", NoteT::timestamp)
                           .col("notebook_id", NoteT::integer)
                           .col("garden_id", NoteT::integer)
                           .col("gardenPlant_id", NoteT::integer)
                           .col("plant_id", NoteT::integer)
                           .col("animal_id", NoteT::integer)
                           .col("gardenanimal_id", NoteT::integer));

  backend.declareTable(TableDef("noteTasks")
                           .key("id")
                           .ref("note_id", NoteT::integer, "notes")
                           .required()
                           .ownedThrough("note_id", "notes")
                           .col("is_done", NoteT::boolean, NoteD::value, false)
                           .required()
                           .col("due_date", NoteT::timestamp)
                           .col("reminder_date", NoteT::timestamp)
                           .col("repeat_intervall", NoteT::text)
                           .col("created_at", NoteT::timestamp, NoteD::now));

  backend.declareTable(TableDef("notesPhotos")
                           .key("id")
                           .ref("note_id", NoteT::integer, "notes")
                           .required()
                           .ownedThrough("note_id", "notes")
                           .col("user_id", NoteT::uuid, NoteD::currentUser)
                           .col("photo_path", NoteT::text)
                           .required()
                           .col("subtitle", NoteT::text)
                           .col("kind", NoteT::text, NoteD::value, "photo")
                           .col("size_bytes", NoteT::integer)
                           .col("upload_time", NoteT::timestamp, NoteD::now)
                           .col("created_at", NoteT::timestamp, NoteD::now)
                           .unique({"note_id", "photo_path"}));

  backend.declareTable(TableDef("notePermissions")
                           .key("id")
                           .ref("note_id", NoteT::integer, "notes")
                           .required()
                           .ownedThrough("note_id", "notes")
                           .ref("shared_with", NoteT::uuid, "users")
                           .col("can_edit", NoteT::boolean, NoteD::value, false)
                           .col("created_at", NoteT::timestamp, NoteD::now));

  BucketDef photos;
  photos.name = "note-photo";
  backend.declareBucket(std::move(photos));
  backend.registerRpc("note_photo_path_usage", notePhotoPathUsage);
  backend.registerRpc("garden_photo_storage", gardenPhotoStorage);
}

}  // namespace grv
