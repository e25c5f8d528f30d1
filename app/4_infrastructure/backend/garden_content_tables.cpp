#include "app/4_infrastructure/backend/garden_content_tables.h"

namespace grv {

void declareGardenContentTables(EmbeddedBackend& backend) {
  declareGardenContentNotesTables(backend);
  declareGardenContentPublicTables(backend);
  declareGardenContentClientsTables(backend);
  declareGardenContentBedsTables(backend);
}

}  // namespace grv
