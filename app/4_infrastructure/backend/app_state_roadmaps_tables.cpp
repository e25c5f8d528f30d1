#include "app/4_infrastructure/backend/app_state_tables.h"

#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

using T = ColumnType;
using D = ColumnDef::Default;

// Records the caller's activity; a type and reference reported before is a "duplicate".
Json awardActivity(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  const Json* type = field(params, "p_activity_type");
  if (!type || !type->is_string() || type->get<std::string>().empty())
    throw BackendException::service(400, "22023", "award_activity needs p_activity_type as a non-empty text");
  if (!caller.userId) throw BackendException::service(401, "42501", "award_activity needs a signed-in user");
  const Json* reference = field(params, "p_reference_id");
  const Json referenceId = reference && !reference->is_null() ? *reference : Json(nullptr);
  if (!referenceId.is_null() && !referenceId.is_string())
    throw BackendException::service(400, "22023", "p_reference_id must be a text, not " + kindName(referenceId));
  const Json* metadata = field(params, "p_metadata");
  if (metadata && !metadata->is_null() && !metadata->is_object())
    throw BackendException::service(400, "22023", "p_metadata must be a JSON object, not " + kindName(*metadata));

  bool duplicate = false;
  backend.transaction([&] {
    QuerySpec earlier;
    earlier.table = "user_activities";
    earlier.columns = "id";
    earlier.filters = {Filter::where("user_id", FilterOp::eq, *caller.userId), Filter::where("activity_type", FilterOp::eq, *type)};
    if (referenceId.is_null())
      earlier.filters.push_back(Filter::where("reference_id", FilterOp::is, nullptr));
    else
      earlier.filters.push_back(Filter::where("reference_id", FilterOp::eq, referenceId));
    const Json found = backend.query(caller, earlier).data;
    duplicate = found.is_array() && !found.empty();

    QuerySpec insert;
    insert.table = "user_activities";
    insert.action = QuerySpec::Action::insert;
    insert.values = {{"activity_type", *type},
                     {"reference_id", referenceId},
                     {"metadata", metadata && metadata->is_object() ? *metadata : Json::object()}};
    backend.query(caller, insert);
  });
  Json verdict = {{"awarded", false},
                  {"quibets_earned", 0},
                  {"xp_earned", 0},
                  {"cap_reached", false},
                  {"reason", duplicate ? "duplicate" : "recorded"}};
  return Json::array({std::move(verdict)});
}

}  // namespace

void declareAppStateRoadmapsTables(EmbeddedBackend& backend) {
  backend.declareTable(TableDef("user_activities")
                           .key("id")
                           .owner("user_id")
                           .col("activity_type", T::text)
                           .required()
                           .col("reference_id", T::text)
                           .col("metadata", T::json, D::value, Json::object())
                           .col("created_at", T::timestamp, D::now));
  backend.registerRpc("award_activity", awardActivity);
}

}  // namespace grv
