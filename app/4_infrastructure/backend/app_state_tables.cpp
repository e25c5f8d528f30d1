#include "app/4_infrastructure/backend/app_state_tables.h"

namespace grv {

void declareAppStateTables(EmbeddedBackend& backend) {
  declareAppStateGardensTables(backend);
  declareAppStateRoadmapsTables(backend);
  declareAppStateSocialTables(backend);
}

}  // namespace grv
