#pragma once
// The backend objects of the plant catalogue, declared on the embedded backend (the hosted
// backend has them in its own schema):
//
//   "plants"                       the catalogue, readable by every caller: "id", "name_common",
//                                  "name_latin", "metadata" (an object), "date" and the other
//                                  attributes of a plant under their own names (also the misspelt
//                                  "agrofrestry_services"), the eight image columns holding file
//                                  names; written only by the system here;
//   "get_plants_localized_by_ids"  procedure: the plant rows of "plant_ids" (a list of ids) in the
//                                  language "lang_code", each with the localised texts under
//                                  "localized_" + name. The embedded catalogue keeps one language,
//                                  so those are the stored texts;
//   "plant-images"                 private storage bucket of the plant photos (plant id / image
//                                  column / file name), read by every signed-in user.
namespace grv {

class EmbeddedBackend;

void declarePlantCatalogueTables(EmbeddedBackend& backend);

}  // namespace grv
