#include "app/4_infrastructure/backend/plant_catalogue_access.h"

#include "platform/backend/embedded_backend.h"

namespace grv {

CallContext catalogueSystem() {
  CallContext c;
  c.service = true;
  return c;
}

std::optional<Json> catalogueUserRow(EmbeddedBackend& backend, const std::string& userId) {
  const TableDef* users = backend.table("users");
  if (!users || !users->column("id")) return std::nullopt;
  QuerySpec read;
  read.table = "users";
  read.filters = {Filter::where("id", FilterOp::eq, userId)};
  read.shape = QuerySpec::Shape::maybeSingle;
  Json row = backend.query(catalogueSystem(), read).data;
  if (!row.is_object()) return std::nullopt;
  return row;
}

bool isPlantEditor(EmbeddedBackend& backend, const CallContext& caller) {
  if (caller.service) return true;
  if (!caller.userId || caller.isAnonymous) return false;
  const auto row = catalogueUserRow(backend, *caller.userId);
  if (!row) return false;
  const Json role = row->value("role", Json());
  return role == "admin" || role == "developer";
}

void requireCatalogueSession(const CallContext& caller, std::string_view procedure) {
  if (caller.service || caller.userId) return;
  throw BackendException::service(401, "42501", "permission denied for function " + std::string(procedure));
}

void refuseCatalogueCall(std::string_view procedure, std::string_view hint) {
  throw BackendException::service(404, "PGRST202",
                                  "Could not find the function public." + std::string(procedure) +
                                      " with the given parameters in the schema cache",
                                  std::nullopt, std::string(hint));
}

Json localizedCatalogueRows(Json rows) {
  static constexpr const char* kTexts[] = {"name_common",      "distribution",    "habitat",          "edible_text",
                                           "medicine_text",    "otheruse",        "other_text",       "specialty_text",
                                           "propagation_text", "cultivation_text", "wildlife_text",   "edible_text_long",
                                           "medicine_text_long"};
  for (auto& row : rows)
    for (const char* text : kTexts) row[std::string("localized_") + text] = row.value(text, Json());
  return rows;
}

std::optional<std::string> catalogueTextParam(const Json& params, std::string_view key) {
  const Json* v = field(params, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string())
    throw BackendException::service(400, "22023", std::string(key) + " must be a text, not " + kindName(*v));
  return v->get<std::string>();
}

}  // namespace grv
