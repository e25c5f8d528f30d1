#pragma once
// What the garden and plant app state needs of the embedded backend, by area (the hosted backend
// has them in its own schema). Each area declares its tables and procedures in its own file
// (app_state_<area>_tables.cpp); declareAppStateTables declares them all, after the account,
// garden and catalogue tables.
//   gardens    "design_contests" (text id), readable by every signed-in user; only the backend
//              itself (staff tools) writes them.
//   roadmaps   "user_activities" (each user's reported activities, owned by the user) and the
//              procedure "award_activity" (p_activity_type, p_reference_id, p_metadata): records
//              the activity for the caller and answers one verdict in a list,
//              [{"awarded", "quibets_earned", "xp_earned", "cap_reached", "reason"}]. This
//              backend keeps no reward rules: it awards nothing, with the reason "recorded" (or
//              "duplicate" for a type and reference the user reported before).
//   social     "glossary_articles", readable by everyone, also before sign-in; only the backend
//              itself writes them.
namespace grv {

class EmbeddedBackend;

void declareAppStateTables(EmbeddedBackend& backend);
void declareAppStateGardensTables(EmbeddedBackend& backend);
void declareAppStateRoadmapsTables(EmbeddedBackend& backend);
void declareAppStateSocialTables(EmbeddedBackend& backend);

}  // namespace grv
