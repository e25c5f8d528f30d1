#include "app/4_infrastructure/backend/backend_tables.h"

#include "app/4_infrastructure/backend/account_tables.h"
#include "app/4_infrastructure/backend/analytics_tables.h"
#include "app/4_infrastructure/backend/garden_content_tables.h"
#include "app/4_infrastructure/backend/garden_store_tables.h"
#include "app/4_infrastructure/backend/plant_catalogue_tables.h"
#include "app/4_infrastructure/backend/release_tables.h"

namespace grv {

void declareEmbeddedBackendTables(EmbeddedBackend& backend) {
  declareAccountTables(backend);
  declareGardenStoreTables(backend);
  declarePlantCatalogueTables(backend);
  declareGardenContentTables(backend);
  declareReleaseTables(backend);
  declareAnalyticsTables(backend);
}

}  // namespace grv
