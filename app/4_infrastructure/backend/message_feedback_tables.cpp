#include "app/4_infrastructure/backend/message_feedback_tables.h"

#include "platform/backend/embedded_backend.h"

namespace grv {

void declareMessageFeedbackTables(EmbeddedBackend& backend) {
  using T = ColumnType;
  using D = ColumnDef::Default;
  backend.declareTable(TableDef("messages")
                           .key("id", T::uuid, D::uuid)
                           .col("conversation_id", T::text)
                           .required()
                           .owner("sender_id")
                           .col("receiver_id", T::text)
                           .required()
                           .col("content", T::text)
                           .required()
                           .col("attachments", T::text)
                           .col("linked_entities", T::json)
                           .col("created_at", T::timestamp, D::now)
                           .col("read_at", T::timestamp)
                           .col("pinned", T::boolean, D::value, false)
                           .col("is_edited", T::boolean, D::value, false));

  backend.declareTable(TableDef("app_feedback")
                           .key("id")
                           .owner("user_id")
                           .col("stars", T::integer)
                           .required()
                           .col("comment", T::text)
                           .col("platform", T::text)
                           .required()
                           .col("created_at", T::timestamp, D::now)
                           .check("app_feedback_stars_check", [](const Json& row) {
                             const Json stars = row.value("stars", Json());
                             return stars.is_number_integer() && stars.get<int>() >= 1 && stars.get<int>() <= 5;
                           }));
}

}  // namespace grv
