#include "app/4_infrastructure/datasources/row_watch.h"

#include "platform/backend/backend_client.h"

namespace grv {

namespace {

struct RowWatchState {
  std::shared_ptr<BackendClient> client;
  std::string table;
  std::string column;
  Json value;
  std::function<void(const Json&)> onRows;
  std::function<void(std::exception_ptr)> onError;
  std::shared_ptr<RealtimeChannel> channel;
  bool active = true;
};

Task<void> readWatchedRows(std::shared_ptr<RowWatchState> state) {
  try {
    Json rows = co_await state->client->from(state->table).select("*").eq(state->column, state->value).execute();
    if (state->active && state->onRows) state->onRows(rows);
  } catch (...) {
    if (state->active && state->onError) state->onError(std::current_exception());
  }
}

std::string filterValueText(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

}  // namespace

RowWatch watchRows(std::shared_ptr<BackendClient> client, std::string table, std::string column, Json value,
                   std::function<void(const Json& rows)> onRows, std::function<void(std::exception_ptr)> onError) {
  auto state = std::make_shared<RowWatchState>();
  state->client = std::move(client);
  state->table = std::move(table);
  state->column = std::move(column);
  state->value = std::move(value);
  state->onRows = std::move(onRows);
  state->onError = std::move(onError);
  static int serial = 0;
  state->channel = state->client->channel("rows:" + state->table + ":" + std::to_string(++serial));
  ChangeFilter filter;
  filter.table = state->table;
  filter.filter = state->column + "=eq." + filterValueText(state->value);
  std::weak_ptr<RowWatchState> weak = state;
  state->channel->onPostgresChanges(filter, [weak](const PostgresChange&) {
    if (auto s = weak.lock(); s && s->active) spawn(readWatchedRows(s));
  });
  state->channel->subscribe();
  spawn(readWatchedRows(state));
  return RowWatch(state.get(), [state](void*) {
    state->active = false;
    auto channel = std::move(state->channel);
    if (channel) spawn(state->client->removeChannel(std::move(channel)));
  });
}

}  // namespace grv
