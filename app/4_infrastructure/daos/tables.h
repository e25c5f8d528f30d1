#pragma once
// The fifteen local tables: for each, its column positions, row record, change set (where the
// table has one) and table class, all built from the column list in table_columns.h. The spec
// (SQL name, class names, primary key) and the records' conversions are defined once per table in
// daos/tables/<table>_table.cpp.
//
// The row records `Garden` and `GardenPlant` here are the stored rows of "gardens" and
// "garden_plants"; they are distinct from the domain records of the same names.
#include "app/4_infrastructure/daos/local_table.h"
#include "app/4_infrastructure/daos/table_columns.h"

namespace grv::db {

// ---- "plants" ----
GRV_DB_TABLE_SPEC(PlantsSpec, GRV_COLUMNS_PLANTS)
GRV_DB_ROW(PlantsRow, GRV_COLUMNS_PLANTS, PlantsSpec)
GRV_DB_COMPANION(PlantsCompanion, GRV_COLUMNS_PLANTS, PlantsSpec)
GRV_DB_TABLE(PlantsTable, GRV_COLUMNS_PLANTS, PlantsSpec, PlantsRow, PlantsCompanion)

// ---- "users" ----
GRV_DB_TABLE_SPEC(UsersSpec, GRV_COLUMNS_USERS)
GRV_DB_ROW(UsersRow, GRV_COLUMNS_USERS, UsersSpec)
GRV_DB_TABLE(UsersTable, GRV_COLUMNS_USERS, UsersSpec, UsersRow, void)

// ---- "tables_last_modified" ----
GRV_DB_TABLE_SPEC(TablesLastModifiedSpec, GRV_COLUMNS_TABLES_LAST_MODIFIED)
GRV_DB_ROW(TablesLastModifiedData, GRV_COLUMNS_TABLES_LAST_MODIFIED, TablesLastModifiedSpec)
GRV_DB_COMPANION_WITH_ROWID(TablesLastModifiedCompanion, GRV_COLUMNS_TABLES_LAST_MODIFIED, TablesLastModifiedSpec)
GRV_DB_TABLE(TablesLastModifiedTable, GRV_COLUMNS_TABLES_LAST_MODIFIED, TablesLastModifiedSpec, TablesLastModifiedData, TablesLastModifiedCompanion)

// ---- "favorites" ----
GRV_DB_TABLE_SPEC(FavoritesSpec, GRV_COLUMNS_FAVORITES)
GRV_DB_ROW(Favorite, GRV_COLUMNS_FAVORITES, FavoritesSpec)
GRV_DB_COMPANION_WITH_ROWID(FavoritesCompanion, GRV_COLUMNS_FAVORITES, FavoritesSpec)
GRV_DB_TABLE(FavoritesTable, GRV_COLUMNS_FAVORITES, FavoritesSpec, Favorite, FavoritesCompanion)

// ---- "day_plants" ----
GRV_DB_TABLE_SPEC(DayPlantsSpec, GRV_COLUMNS_DAY_PLANTS)
GRV_DB_ROW(DayPlantsRow, GRV_COLUMNS_DAY_PLANTS, DayPlantsSpec)
GRV_DB_TABLE(DayPlantsTable, GRV_COLUMNS_DAY_PLANTS, DayPlantsSpec, DayPlantsRow, void)

// ---- "gardens" ----
GRV_DB_TABLE_SPEC(GardensSpec, GRV_COLUMNS_GARDENS)
GRV_DB_ROW(Garden, GRV_COLUMNS_GARDENS, GardensSpec)
GRV_DB_COMPANION(GardensCompanion, GRV_COLUMNS_GARDENS, GardensSpec)
GRV_DB_TABLE(GardensTable, GRV_COLUMNS_GARDENS, GardensSpec, Garden, GardensCompanion)

// ---- "garden_plants" ----
GRV_DB_TABLE_SPEC(GardenPlantsSpec, GRV_COLUMNS_GARDEN_PLANTS)
GRV_DB_ROW(GardenPlant, GRV_COLUMNS_GARDEN_PLANTS, GardenPlantsSpec)
GRV_DB_COMPANION(GardenPlantsCompanion, GRV_COLUMNS_GARDEN_PLANTS, GardenPlantsSpec)
GRV_DB_TABLE(GardenPlantsTable, GRV_COLUMNS_GARDEN_PLANTS, GardenPlantsSpec, GardenPlant, GardenPlantsCompanion)

// ---- "groups" ----
GRV_DB_TABLE_SPEC(GroupsSpec, GRV_COLUMNS_GROUPS)
GRV_DB_ROW(GroupRow, GRV_COLUMNS_GROUPS, GroupsSpec)
GRV_DB_COMPANION(GroupsCompanion, GRV_COLUMNS_GROUPS, GroupsSpec)
GRV_DB_TABLE(GroupsTable, GRV_COLUMNS_GROUPS, GroupsSpec, GroupRow, GroupsCompanion)

// ---- "groups_of_garden_plants" ----
GRV_DB_TABLE_SPEC(GroupsOfGardenPlantsSpec, GRV_COLUMNS_GROUPS_OF_GARDEN_PLANTS)
GRV_DB_ROW(GroupsOfGardenplantsRow, GRV_COLUMNS_GROUPS_OF_GARDEN_PLANTS, GroupsOfGardenPlantsSpec)
GRV_DB_COMPANION_WITH_ROWID(GroupsOfGardenPlantsCompanion, GRV_COLUMNS_GROUPS_OF_GARDEN_PLANTS, GroupsOfGardenPlantsSpec)
GRV_DB_TABLE(GroupsOfGardenPlantsTable, GRV_COLUMNS_GROUPS_OF_GARDEN_PLANTS, GroupsOfGardenPlantsSpec, GroupsOfGardenplantsRow, GroupsOfGardenPlantsCompanion)

// ---- "garden_plant_events" ----
GRV_DB_TABLE_SPEC(GardenPlantEventsSpec, GRV_COLUMNS_GARDEN_PLANT_EVENTS)
GRV_DB_ROW(GardenPlantEventsRow, GRV_COLUMNS_GARDEN_PLANT_EVENTS, GardenPlantEventsSpec)
GRV_DB_COMPANION(GardenPlantEventsCompanion, GRV_COLUMNS_GARDEN_PLANT_EVENTS, GardenPlantEventsSpec)
GRV_DB_TABLE(GardenPlantEventsTable, GRV_COLUMNS_GARDEN_PLANT_EVENTS, GardenPlantEventsSpec, GardenPlantEventsRow, GardenPlantEventsCompanion)

// ---- "garden_layers" ----
GRV_DB_TABLE_SPEC(GardenLayersSpec, GRV_COLUMNS_GARDEN_LAYERS)
GRV_DB_ROW(GardenLayerRow, GRV_COLUMNS_GARDEN_LAYERS, GardenLayersSpec)
GRV_DB_COMPANION(GardenLayersCompanion, GRV_COLUMNS_GARDEN_LAYERS, GardenLayersSpec)
GRV_DB_TABLE(GardenLayersTable, GRV_COLUMNS_GARDEN_LAYERS, GardenLayersSpec, GardenLayerRow, GardenLayersCompanion)

// ---- "pending_ops" ----
GRV_DB_TABLE_SPEC(PendingOpsSpec, GRV_COLUMNS_PENDING_OPS)
GRV_DB_ROW(PendingOp, GRV_COLUMNS_PENDING_OPS, PendingOpsSpec)
GRV_DB_COMPANION(PendingOpsCompanion, GRV_COLUMNS_PENDING_OPS, PendingOpsSpec)
GRV_DB_TABLE(PendingOpsTable, GRV_COLUMNS_PENDING_OPS, PendingOpsSpec, PendingOp, PendingOpsCompanion)

// ---- "notes" ----
GRV_DB_TABLE_SPEC(NotesSpec, GRV_COLUMNS_NOTES)
GRV_DB_ROW(NoteRow, GRV_COLUMNS_NOTES, NotesSpec)
GRV_DB_COMPANION_WITH_ROWID(NotesCompanion, GRV_COLUMNS_NOTES, NotesSpec)
GRV_DB_TABLE(NotesTable, GRV_COLUMNS_NOTES, NotesSpec, NoteRow, NotesCompanion)

// ---- "note_photos" ----
GRV_DB_TABLE_SPEC(NotePhotosSpec, GRV_COLUMNS_NOTE_PHOTOS)
GRV_DB_ROW(NotePhotoRow, GRV_COLUMNS_NOTE_PHOTOS, NotePhotosSpec)
GRV_DB_COMPANION_WITH_ROWID(NotePhotosCompanion, GRV_COLUMNS_NOTE_PHOTOS, NotePhotosSpec)
GRV_DB_TABLE(NotePhotosTable, GRV_COLUMNS_NOTE_PHOTOS, NotePhotosSpec, NotePhotoRow, NotePhotosCompanion)

// ---- "client_records" ----
GRV_DB_TABLE_SPEC(ClientRecordsSpec, GRV_COLUMNS_CLIENT_RECORDS)
GRV_DB_ROW(ClientRecordRow, GRV_COLUMNS_CLIENT_RECORDS, ClientRecordsSpec)
struct ClientRecordsCompanion {
  GRV_DB_COMPANION_BODY(ClientRecordsCompanion, GRV_COLUMNS_CLIENT_RECORDS, ClientRecordsSpec)
  ::grv::db::Slot<std::int64_t> rowid{};
  // The insert form: the four texts are required and present; the rest as given.
  static ClientRecordsCompanion insert(std::string entity, std::string id, std::string scope, std::string json,
                                       Slot<bool> isSynced = {}, Slot<std::optional<DateTime>> deletedAt = {}) {
    ClientRecordsCompanion c;
    c.entity = std::move(entity);
    c.id = std::move(id);
    c.scope = std::move(scope);
    c.json = std::move(json);
    c.isSynced = std::move(isSynced);
    c.deletedAt = std::move(deletedAt);
    return c;
  }
};
GRV_DB_TABLE(ClientRecordsTable, GRV_COLUMNS_CLIENT_RECORDS, ClientRecordsSpec, ClientRecordRow, ClientRecordsCompanion)

}  // namespace grv::db
