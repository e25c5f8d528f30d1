#include "app/4_infrastructure/backend/badge_tables.h"

#include "platform/backend/embedded_backend.h"

namespace grv {

void declareBadgeTables(EmbeddedBackend& backend) {
  using T = ColumnType;
  using D = ColumnDef::Default;

  // The direct messages, when no other part has declared them yet: what the unread view reads.
  if (!backend.table("messages")) {
    TableDef messages("messages");
    messages.key("id", T::uuid, D::uuid)
        .col("conversation_id", T::text)
        .ref("sender_id", T::uuid, "users")
        .ref("receiver_id", T::uuid, "users")
        .col("content", T::text)
        .required()
        .col("created_at", T::timestamp, D::now)
        .col("read_at", T::timestamp)
        .col("linked_entities", T::json)
        .col("attachments", T::json)
        .col("pinned", T::boolean, D::value, false)
        .col("is_edited", T::boolean, D::value, false)
        .ownedBy("sender_id");
    backend.declareTable(std::move(messages));
  }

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
