#pragma once
// The embedded backend's relations of the garden pages' recent events:
//   "gp_events_view_private"  the plant events of the gardens the caller owns or shares (is a
//                             member of through an accepted invitation), with their plant and
//                             garden; nobody else's. Declared after the garden content tables,
//                             whose own form of the view it replaces.
namespace grv {

class EmbeddedBackend;

void declareGardenPagesFutureTables(EmbeddedBackend& backend);

}  // namespace grv
