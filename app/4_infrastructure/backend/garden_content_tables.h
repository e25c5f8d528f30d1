#pragma once
// The backend tables, views and procedures of the garden content repositories, declared on the
// embedded backend (the hosted backend has them in its own schema). Declared after the garden
// store's tables, which they refer to.
//
// Client register (owned through "user_id"; record ids are texts the device makes):
//   "clients", "client_notes", "client_time_entries", "garden_log".
// Plant events and groups:
//   "gardenPlant_events"      dated events of a garden plant, owned through "gardenplant_id";
//   "groups"                  named groups of garden plants, owned through "gardenid";
//   "gp_events_view_private"  the caller's own plant events with their plant and garden;
//   "public_gp_events_view"   the events of plants in gardens that are not private.
// Storage: the private bucket "note-photo" (note photos and drone photos).
// Procedure "garden_drone_images" (p_garden_id): the garden's drone image layers with "layer_id",
// "title", "path" (the layer's photo reference), "size_bytes", "in_cloud", "created_at".
namespace grv {

class EmbeddedBackend;

void declareGardenContentTables(EmbeddedBackend& backend);
void declareGardenContentClientsTables(EmbeddedBackend& backend);

}  // namespace grv
