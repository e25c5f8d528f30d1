#pragma once
// Who may do what in the embedded plant catalogue, shared by its tables and procedures.
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json_fwd.h"

namespace grv {

class EmbeddedBackend;
struct CallContext;

// The catalogue's own work (hooks, procedures acting for the system).
CallContext catalogueSystem();

// A plant editor: the service, or a signed-in account (not a guest) whose row in "users" has the
// staff role "admin" or "developer" (what "can_edit_plants" answers). Without a declared "users"
// table nobody but the service edits plants.
bool isPlantEditor(EmbeddedBackend& backend, const CallContext& caller);

// The caller's row in "users" ("nickname", "rank_index", ...), when that table is declared and
// holds one.
std::optional<Json> catalogueUserRow(EmbeddedBackend& backend, const std::string& userId);

// Procedures answer signed-in callers only, guests included: without a session "42501".
void requireCatalogueSession(const CallContext& caller, std::string_view procedure);

// The answer of the hosted service to a call without the parameters a procedure takes.
[[noreturn]] void refuseCatalogueCall(std::string_view procedure, std::string_view hint);

// The text of a parameter, or nothing when it is absent or null; another kind is "22023".
std::optional<std::string> catalogueTextParam(const Json& params, std::string_view key);

// Plant rows as the localized procedures answer them: each text that has translations also
// under "localized_" + its name. The embedded catalogue keeps its texts in one language
// (English), so every language code gets those.
Json localizedCatalogueRows(Json rows);

}  // namespace grv
