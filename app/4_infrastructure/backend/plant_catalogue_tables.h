#pragma once
// The backend objects of the plant catalogue, declared on the embedded backend (the hosted
// backend has them in its own schema).
//
// Tables and views:
//   "plants"                 the catalogue, readable by every caller: "id", "name_common",
//                            "name_latin" (unique), "metadata" (an object), "date" and the other
//                            attributes of a plant under their own names (also the misspelt
//                            "agrofrestry_services"), the eight image columns holding file names.
//                            Written by plant editors only ("42501" for others); a Latin name
//                            held by another plant is refused ("23505"). Every change sets the row
//                            "date" and the "plants" row of "tables_last_modified" to now; every
//                            deletion is logged for "get_deleted_plant_ids".
//   "tables_last_modified"   "table_name", "last_modified"; readable by every caller.
//   "favorites"              one row per user ("user_id", owner): "timestamp", "favorite_plants".
//   "plant_ratings"          one row per user and plant, ratings 1 to 9; each change writes the
//                            plant's averages in tenths into "plants" (45 is 4.5, none without
//                            ratings).
//   "comments"               comments of their owner "user_id", readable by all, changed by
//                            their owner or staff (comment_tables.h); plant reviews (object type
//                            "plant") point at their rating row ("rating_id"), replies at their
//                            comment ("parent_comment_id").
//   "shop_products_public"   view: the offers of the active shops, with the shop's name, slug,
//                            domain, discount code and garden.
//   "plant_analytics_view"   view: per plant, how many garden copies, gardens and users hold it
//                            and how many ratings it has, with the ranks of those counts.
//   "plantVarieties"         varieties, changed by whoever created them ("created_by");
//   "plant_varieties_resolved"  view: each variety with the species' value wherever it has none.
//   "content_translations", "plant_photo_credits"   read by signed-in users (credits by every
//                            caller); written by the system.
// Procedures (signed-in callers, guests too; "42501" without a session):
//   "get_plants_localized" (lang_code, since: rows whose "date" is later), "get_plants_localized_by_ids"
//   (lang_code, plant_ids), "get_plant_localized" (lang_code and plant_id, plant_name_latin or
//   plant_slug), "get_deleted_plant_ids" (since); the plant report procedures (see
//   declarePlantReportProcedures); "plant_translation_gaps" (p_ids; plant editors only).
// Server functions "translate-content", "plant-translate", "ai-plant-search", "plant-question",
// "plantnet-identifier-with-ai-enrich" and "plant-resolver" reach outside services, which the
// embedded backend has not: they answer 503 {"error": "unavailable"}.
// Buckets: "plant-images" (private, read by signed-in users), "plant-thumbs" (public, written by
// plant editors), "comment-image" (public).
#include <string>

#include "platform/backend/embedded_backend.h"

namespace grv {

void declarePlantCatalogueTables(EmbeddedBackend& backend);

// The plant data reports: "plant_report_submit", "plant_reports_list", "plant_report_review",
// "plant_report_reviewers_list", "plant_report_settings", "plant_report_set_min_rank",
// "plant_report_reviewer_set", "admin_search_users_by_nick", "plant_reports_open_count",
// "can_review_plant_reports". Reviewers are the plant editors, users whose "rank_index" reaches
// the minimum rank (12 until set; 17 lets only the allowed users review) and users allowed one by
// one. Refusals carry a marker word in their message: "NOT_ALLOWED" (code "42501"), "RATE_LIMIT"
// (more than 10 reports an hour), "EMPTY_REPORT" (no change and no comment), "ALREADY_REVIEWED".
// A reviewer's own report is applied at once and answered as approved.
void declarePlantReportProcedures(EmbeddedBackend& backend);

// Stands in for an outside service behind one of the catalogue's server functions (tests give
// recorded answers). The identification function always runs for the signed-in user: "user_id"
// in the body the answer sees is the caller's id, whatever the request said, and a call without
// a session is refused with 401.
void recordPlantServiceAnswer(EmbeddedBackend& backend, const std::string& function, FunctionHandler answer);

}  // namespace grv
