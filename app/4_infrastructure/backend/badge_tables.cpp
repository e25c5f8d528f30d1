#include "app/4_infrastructure/backend/badge_tables.h"

#include "platform/backend/embedded_backend.h"

namespace grv {

void declareBadgeTables(EmbeddedBackend& backend) {
  using T = ColumnType;
  using D = ColumnDef::Default;

  // Over the direct messages (declared before this): what the unread badge reads.
  backend.declareTable(TableDef("conversation_unread_total")
                           .key("receiver_id", T::uuid, D::none)
                           .col("unread_total", T::integer)
                           .ownedBy("receiver_id")
                           .view("SELECT receiver_id, COUNT(*) FROM messages WHERE read_at IS NULL "
                                 "AND receiver_id IS NOT NULL GROUP BY receiver_id"));

  TableDef listings("market_entries");
  listings.key("id", T::uuid, D::uuid)
      .ref("user_id", T::uuid, "users")
      .col("title", T::text)
      .col("category", T::text)
      .col("created_at", T::timestamp, D::now)
      .ownedBy("user_id")
      .readableByAll(true);
  backend.declareTable(std::move(listings));
}

}  // namespace grv
