#include "app/4_infrastructure/backend/analytics_tables.h"

#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

using T = ColumnType;
using D = ColumnDef::Default;

constexpr const char* kColumns[] = {"user_id", "event", "screen", "metadata", "seconds", "client_ts"};

// Every record of the batch becomes one row, all in one insert: a batch is stored whole or not
// at all. Any caller may send events (they are queued before sign-in too); the rows keep the
// record's own "user_id".
Json insertUserEvents(EmbeddedBackend& backend, const CallContext&, const Json& params) {
  const Json* events = field(params, "events");
  if (!events)
    throw BackendException::service(404, "PGRST202",
                                    "Could not find the function public.insert_user_events with the given "
                                    "parameters in the schema cache",
                                    std::nullopt, "Call it with events.");
  if (!events->is_array())
    throw BackendException::service(400, "22023", "events must be a JSON array, not " + kindName(*events));
  if (events->empty()) return nullptr;

  Json rows = Json::array();
  for (std::size_t i = 0; i < events->size(); ++i) {
    const Json& record = (*events)[i];
    if (!record.is_object())
      throw BackendException::service(400, "22023",
                                      "event " + std::to_string(i) + " must be a JSON object, not " + kindName(record));
    Json row = Json::object();
    for (const char* column : kColumns) row[column] = record.contains(column) ? record[column] : Json(nullptr);
    rows.push_back(std::move(row));
  }
  CallContext service;
  service.service = true;
  QuerySpec insert;
  insert.table = "user_events";
  insert.action = QuerySpec::Action::insert;
  insert.values = std::move(rows);
  backend.query(service, insert);
  return nullptr;
}

}  // namespace

void declareAnalyticsTables(EmbeddedBackend& backend) {
  backend.declareTable(TableDef("user_events")
                           .key("id")
                           .col("user_id", T::text)
                           .col("event", T::text)
                           .required()
                           .col("screen", T::text)
                           .col("metadata", T::json, D::value, Json::object())
                           .col("seconds", T::integer)
                           .col("client_ts", T::timestamp)
                           .col("received_at", T::timestamp, D::now));
  backend.registerRpc("insert_user_events", insertUserEvents);
}

}  // namespace grv
