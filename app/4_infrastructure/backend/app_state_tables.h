#pragma once
// The backend tables of the garden and plant app state, declared on the embedded backend (the
// hosted backend has them in its own schema), after the tables they depend on.
//
// Gardens (declareAppStateGardensTables):
//   "design_contests"   the design contests (text id), readable by every signed-in user; only
//                       the backend itself (staff tools) writes them.
namespace grv {

class EmbeddedBackend;

void declareAppStateTables(EmbeddedBackend& backend);
void declareAppStateGardensTables(EmbeddedBackend& backend);

}  // namespace grv
