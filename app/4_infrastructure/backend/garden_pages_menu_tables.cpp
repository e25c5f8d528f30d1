#include "app/4_infrastructure/backend/garden_pages_menu_tables.h"

#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

CallContext gardenPagesService() {
  CallContext c;
  c.service = true;
  return c;
}

// The owner of a stored row's garden, or null when there is no such row.
Json gardenPagesOwnerOf(EmbeddedBackend& backend, const char* table, const char* column, const Json& key) {
  QuerySpec q;
  q.table = table;
  q.columns = column;
  q.filters = {Filter::where("id", FilterOp::eq, key)};
  q.shape = QuerySpec::Shape::maybeSingle;
  const Json row = backend.query(gardenPagesService(), q).data;
  return row.is_object() ? row[column] : Json();
}

Json gardenPagesGardenOwner(EmbeddedBackend& backend, const Json& gardenId) {
  return gardenPagesOwnerOf(backend, "gardens", "user_id", gardenId);
}

[[noreturn]] void refuseForeignGarden(const char* table, const Json& gardenId) {
  throw BackendException::service(403, "42501",
                                  std::string("new row violates row-level security policy for table \"") + table +
                                      "\": garden " + gardenId.dump() + " belongs to another user");
}

void refuseNoteInForeignGarden(EmbeddedBackend& backend, const CallContext& caller, const Json& row) {
  if (caller.service) return;
  const Json me = caller.userId ? Json(*caller.userId) : Json();
  if (const Json& gardenId = row["garden_id"]; !gardenId.is_null()) {
    const Json owner = gardenPagesGardenOwner(backend, gardenId);
    if (!owner.is_null() && owner != me) refuseForeignGarden("notes", gardenId);
  }
  if (const Json& plantId = row["gardenPlant_id"]; !plantId.is_null()) {
    const Json gardenId = gardenPagesOwnerOf(backend, "gardenPlants", "garden_id", plantId);
    if (gardenId.is_null()) return;
    const Json owner = gardenPagesGardenOwner(backend, gardenId);
    if (!owner.is_null() && owner != me) refuseForeignGarden("notes", gardenId);
  }
}

void refuseMembershipOfForeignGarden(EmbeddedBackend& backend, const CallContext& caller, const Json& row) {
  if (caller.service) return;
  const Json& gardenId = row["garden_id"];
  const Json owner = gardenPagesGardenOwner(backend, gardenId);
  if (owner.is_null() || !caller.userId || owner != Json(*caller.userId)) refuseForeignGarden("garden_members", gardenId);
}

void addGardenPagesRule(EmbeddedBackend& backend, const char* table, RowRule rule) {
  const TableDef* declared = backend.table(table);
  if (!declared) return;
  TableDef guarded = *declared;
  guarded.rule(std::move(rule));
  backend.declareTable(std::move(guarded));
}

}  // namespace

void declareGardenPagesMenuTables(EmbeddedBackend& backend) {
  addGardenPagesRule(backend, "notes", refuseNoteInForeignGarden);
  addGardenPagesRule(backend, "garden_members", refuseMembershipOfForeignGarden);
}

}  // namespace grv
