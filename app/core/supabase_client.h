#pragma once
// The one backend client of the process. The start-up creates it before the services are
// registered; every service built from the backend client shares it.
#include <memory>

#include "platform/backend/backend_client.h"

namespace grv {

// The shared client; throws std::logic_error when none has been set.
BackendClient& supabase();
std::shared_ptr<BackendClient> supabaseClient();
bool hasSupabaseClient();
// Whether the shared client has a current session with a user (a guest session counts); false
// while no client exists.
bool supabaseHasSession();
void setSupabaseClient(std::shared_ptr<BackendClient> client);

}  // namespace grv
