#include "app/4_infrastructure/backend/release_tables.h"

#include "platform/backend/embedded_backend.h"

namespace grv {

void declareReleaseTables(EmbeddedBackend& backend) {
  using T = ColumnType;
  using D = ColumnDef::Default;
  TableDef releases("app_releases");
  releases.key("id")
      .col("version", T::text).required()
      .col("build_number", T::integer)
      .col("version_key", T::integer)
      .col("is_published", T::boolean, D::value, false)
      .col("platforms", T::json, D::value, Json::array())
      .col("created_at", T::timestamp, D::now)
      .readableByAll(true);
  backend.declareTable(std::move(releases));

  TableDef notes("app_releases_i18n");
  notes.key("id")
      .ref("release_id", T::integer, "app_releases").required()
      .col("lang", T::text).required()
      .col("title", T::text)
      .col("highlights", T::json, D::value, Json::array())
      .unique({"release_id", "lang"})
      .readableByAll(true);
  backend.declareTable(std::move(notes));
}

}  // namespace grv
