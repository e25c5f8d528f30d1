#pragma once
// The table of user content reports as the embedded backend keeps it: "usercontent_reports",
// owned by the reporting user ("user_id"), who alone reads and changes their reports; one report
// per user and content (a second one is refused with "23505"); the status is one of "pending",
// "reviewed", "resolved", "dismissed" (else "23514"). A filed report raises the reported user's
// "report_count" in the same write (a user may not change another user's row, so the app's own
// raise of the counter is refused here and only logged).
namespace grv {

class EmbeddedBackend;

void declareUserContentReportTables(EmbeddedBackend& backend);

}  // namespace grv
