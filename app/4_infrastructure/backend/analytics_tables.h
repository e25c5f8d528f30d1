#pragma once
// The usage events as the embedded backend keeps them: the procedure "insert_user_events",
// which the analytics queue calls with {"events": [record, ...]}, writes each record as one row
// of "user_events". The table is the service's own: no user reads or writes it directly.
namespace grv {

class EmbeddedBackend;

void declareAnalyticsTables(EmbeddedBackend& backend);

}  // namespace grv
