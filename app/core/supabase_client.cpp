#include "app/core/supabase_client.h"

#include <stdexcept>

namespace grv {

namespace {
std::shared_ptr<BackendClient>& slot() {
  static std::shared_ptr<BackendClient> client;
  return client;
}
}  // namespace

BackendClient& supabase() {
  auto& client = slot();
  if (!client) throw std::logic_error("The backend client has not been created yet");
  return *client;
}

std::shared_ptr<BackendClient> supabaseClient() { return slot(); }
bool hasSupabaseClient() { return static_cast<bool>(slot()); }

bool supabaseHasSession() {
  const auto client = slot();
  if (!client) return false;
  const auto& session = client->auth().currentSession();
  return session && !session->user.id.empty();
}
void setSupabaseClient(std::shared_ptr<BackendClient> client) { slot() = std::move(client); }

}  // namespace grv
