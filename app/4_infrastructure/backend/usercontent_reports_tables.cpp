#include "app/4_infrastructure/backend/usercontent_reports_tables.h"

#include "platform/backend/embedded_backend.h"
#include "platform/json/json.h"

namespace grv {

namespace {

// A filed report raises the reported user's "report_count" by one (users may not change other
// users' rows themselves).
void countReportAgainstTarget(EmbeddedBackend& backend, const CallContext&, const RowChange& change) {
  if (change.type != "INSERT" || !change.newRow["target_user_id"].is_string()) return;
  CallContext system;
  system.service = true;
  QuerySpec read;
  read.table = "users";
  read.columns = "report_count";
  read.filters = {Filter::where("id", FilterOp::eq, change.newRow["target_user_id"])};
  const Json rows = backend.query(system, read).data;
  if (rows.empty()) return;
  const Json& count = rows[0]["report_count"];
  QuerySpec raise;
  raise.table = "users";
  raise.action = QuerySpec::Action::update;
  raise.values = Json{{"report_count", (count.is_number_integer() ? count.get<std::int64_t>() : 0) + 1}};
  raise.filters = read.filters;
  backend.query(system, raise);
}

}  // namespace

void declareUserContentReportTables(EmbeddedBackend& backend) {
  backend.declareTable(
      TableDef("usercontent_reports")
          .key("id")
          .ref("user_id", ColumnType::uuid, "users")
          .required()
          .ref("target_user_id", ColumnType::uuid, "users")
          .required()
          .col("content_type", ColumnType::text)
          .required()
          .col("content_id", ColumnType::text)
          .required()
          .col("reason", ColumnType::text)
          .required()
          .col("created_at", ColumnType::timestamp, ColumnDef::Default::now)
          .col("additional_details", ColumnType::text)
          .col("report_status", ColumnType::text, ColumnDef::Default::value, "pending")
          .ownedBy("user_id")
          .unique({"user_id", "content_type", "content_id"})
          .check("usercontent_reports_status_check",
                 [](const Json& row) {
                   const Json& status = row["report_status"];
                   return status == "pending" || status == "reviewed" || status == "resolved" || status == "dismissed";
                 })
          .afterChange(countReportAgainstTarget));
}

}  // namespace grv
