#include "app/4_infrastructure/backend/app_state_tables.h"
#include "platform/backend/embedded_backend.h"

namespace grv {

void declareAppStateSocialTables(EmbeddedBackend& backend) {
  using T = ColumnType;
  using D = ColumnDef::Default;
  // The glossary of the help pages: texts by language code, read by everyone (also before
  // sign-in), written only by the service.
  TableDef glossary("glossary_articles");
  glossary.key("id")
      .col("slug", T::text).required()
      .col("category", T::text)
      .col("sort", T::real)
      .col("title", T::json, D::value, Json::object())
      .col("summary", T::json, D::value, Json::object())
      .col("body", T::json, D::value, Json::object())
      .col("image_url", T::text)
      .col("image_credit", T::text)
      .col("related", T::json, D::value, Json::array())
      .col("created_at", T::timestamp, D::now)
      .unique({"slug"})
      .readableByAll(/*alsoWithoutSession=*/true);
  backend.declareTable(std::move(glossary));
}

}  // namespace grv
