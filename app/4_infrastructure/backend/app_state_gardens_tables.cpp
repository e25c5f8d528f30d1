#include "app/4_infrastructure/backend/app_state_tables.h"
#include "platform/backend/embedded_backend.h"

namespace grv {

void declareAppStateGardensTables(EmbeddedBackend& backend) {
  using T = ColumnType;
  using D = ColumnDef::Default;
  backend.declareTable(TableDef("design_contests")
                           .key("id", T::text, D::uuid)
                           .col("slug", T::text)
                           .required()
                           .col("title", T::text)
                           .required()
                           .col("title_en", T::text)
                           .col("description", T::text)
                           .col("description_en", T::text)
                           .col("status", T::text, D::value, "draft")
                           .col("starts_at", T::timestamp)
                           .required()
                           .col("ends_at", T::timestamp)
                           .required()
                           .col("keep_until", T::timestamp)
                           .col("finalists_until", T::timestamp)
                           .col("template_garden_id", T::integer)
                           .col("budget", T::real)
                           .col("hardiness_zone", T::integer)
                           .col("catalog_filter", T::json, D::value, Json::object())
                           .col("missions", T::json, D::value, Json::array())
                           .col("score_weights", T::json)
                           .col("penalize_poison", T::boolean, D::value, true)
                           .col("reward_tiers", T::json, D::value, Json::object())
                           .col("top_n", T::integer, D::value, 5)
                           .col("verify_sample", T::integer, D::value, 10)
                           .col("created_at", T::timestamp, D::now)
                           .unique({"slug"})
                           .readableByAll());
}

}  // namespace grv
