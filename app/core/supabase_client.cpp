#include "app/core/supabase_client.h"

#include <stdexcept>

namespace grv {

namespace {
std::shared_ptr<BackendClient>& clientSlot() {
  static std::shared_ptr<BackendClient> client;
  return client;
}
}  // namespace

BackendClient& supabase() {
  auto& client = clientSlot();
  if (!client) throw std::logic_error("The backend client has not been created yet");
  return *client;
}

std::shared_ptr<BackendClient> supabaseClient() { return clientSlot(); }
bool hasSupabaseClient() { return static_cast<bool>(clientSlot()); }

bool supabaseHasSession() {
  const auto client = clientSlot();
  if (!client) return false;
  const auto& session = client->auth().currentSession();
  return session && !session->user.id.empty();
}
void setSupabaseClient(std::shared_ptr<BackendClient> client) { clientSlot() = std::move(client); }

}  // namespace grv
