#include "app/4_infrastructure/datasources/supabase_client_remote.h"

#include "platform/backend/backend_client.h"

namespace grv {

SupabaseClientRemote::SupabaseClientRemote(std::shared_ptr<BackendClient> backend) : backend_(std::move(backend)) {}

Task<Json> SupabaseClientRemote::select(std::string table, std::string column, Json value) {
  auto backend = backend_;
  TableQuery query = backend->from(std::move(table));
  query.select("*").eq(std::move(column), std::move(value));
  co_return co_await query.execute();
}

Task<Json> SupabaseClientRemote::upsert(std::string table, Json row) {
  auto backend = backend_;
  TableQuery query = backend->from(std::move(table));
  query.upsert(std::move(row), "id");
  co_return co_await query.execute();
}

Task<Json> SupabaseClientRemote::remove(std::string table, std::string id) {
  auto backend = backend_;
  TableQuery query = backend->from(std::move(table));
  query.remove().eq("id", Json(std::move(id)));
  co_return co_await query.execute();
}

}  // namespace grv
