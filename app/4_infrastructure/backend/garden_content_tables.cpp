#include "app/4_infrastructure/backend/garden_content_tables.h"

namespace grv {

void declareGardenContentTables(EmbeddedBackend& backend) {
  declareGardenContentBedsTables(backend);
}

}  // namespace grv
