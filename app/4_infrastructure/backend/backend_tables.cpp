#include "app/4_infrastructure/backend/backend_tables.h"

#include "app/4_infrastructure/backend/account_tables.h"
#include "app/4_infrastructure/backend/analytics_tables.h"
#include "app/4_infrastructure/backend/app_state_tables.h"
#include "app/4_infrastructure/backend/badge_tables.h"
#include "app/4_infrastructure/backend/comment_tables.h"
#include "app/4_infrastructure/backend/garden_content_tables.h"
#include "app/4_infrastructure/backend/garden_pages_future_tables.h"
#include "app/4_infrastructure/backend/garden_pages_menu_tables.h"
#include "app/4_infrastructure/backend/garden_pages_pieces_tables.h"
#include "app/4_infrastructure/backend/garden_store_tables.h"
#include "app/4_infrastructure/backend/message_feedback_tables.h"
#include "app/4_infrastructure/backend/plant_catalogue_tables.h"
#include "app/4_infrastructure/backend/release_tables.h"
#include "app/4_infrastructure/backend/usercontent_reports_tables.h"

namespace grv {

// One transaction for all of them: the database file is synced once, not once per statement,
// which makes the first start of the program noticeably quicker.
void declareEmbeddedBackendTables(EmbeddedBackend& backend) {
  backend.transaction([&backend] {
    declareAccountTables(backend);
    declareGardenStoreTables(backend);
    declarePlantCatalogueTables(backend);
    declareCommentTables(backend);
    declareGardenContentTables(backend);
    declareAppStateTables(backend);
    declareReleaseTables(backend);
    declareAnalyticsTables(backend);
    declareMessageFeedbackTables(backend);
    declareBadgeTables(backend);
    declareUserContentReportTables(backend);
    declareGardenPagesFutureTables(backend);
    declareGardenPagesMenuTables(backend);
    declareGardenPagesPiecesTables(backend);
  });
}

}  // namespace grv
