#include "app/4_infrastructure/repositories/client_repository_impl.h"

#include <QUuid>
#include <algorithm>

#include "app/3_domain/core/failures/data_exceptions.h"
#include "app/3_domain/repositories/garden_repository.h"
#include "app/4_infrastructure/datasources/client_local_data_source.h"
#include "app/4_infrastructure/datasources/supabase_client_remote.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/services/connectivity_service.h"
#include "app/utils/network_error_classifier.h"
#include "app/utils/timeout_guard.h"
#include "platform/async/completer.h"
#include "platform/backend/backend_client.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

DBFailure clientStoreFailure(const db::DbError& error) { return DBFailure::unexpectedWithMessage(error.toString()); }

// Newest date first, equal dates newest creation first.
template <class T>
void sortByDateThenCreation(std::vector<T>& items) {
  std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) {
    const std::string da = clientDayText(a.date), db = clientDayText(b.date);
    if (da != db) return da > db;
    return a.createdAt > b.createdAt;
  });
}

// Calls `done` with the task's value once it ends; a failure escaping the task becomes a
// DBFailure (it should not happen: the operations answer failures as values).
template <class T>
void clientAnswer(std::function<Task<Result<T, DBFailure>>()> start, Completion<Result<T, DBFailure>> done) {
  spawnFn([start = std::move(start), done = std::move(done)]() -> Task<void> {
    std::optional<Result<T, DBFailure>> answer;
    try {
      answer.emplace(co_await start());
    } catch (...) {
      logger().error("Client area: operation failed", errorText(std::current_exception()));
      answer.emplace(std::unexpected(DBFailure::unexpectedWithMessage(errorText(std::current_exception()))));
    }
    done(std::move(*answer));
  });
}

void clientReplayAnswer(std::function<Task<void>()> start, Completion<std::exception_ptr> done) {
  spawnFn([start = std::move(start), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      co_await start();
    } catch (...) {
      error = std::current_exception();
    }
    done(error);
  });
}

std::string clientCause(const std::exception_ptr& error) { return errorText(error) + "\n" + currentStackTrace(); }

}  // namespace

ClientRepositoryImpl::ClientRepositoryImpl(std::shared_ptr<ClientLocalDataSource> store,
                                           std::shared_ptr<SupabaseClientRemote> remote,
                                           std::shared_ptr<BackendClient> backend, Options options)
    : store_(std::move(store)), remote_(std::move(remote)), backend_(std::move(backend)), options_(options) {}

std::optional<std::string> ClientRepositoryImpl::userId() const {
  auto user = backend_->auth().currentUser();
  if (!user || user->id.empty()) return std::nullopt;
  return user->id;
}

std::string ClientRepositoryImpl::newId() const { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

bool ClientRepositoryImpl::online() const {
  if (!options_.locator || !options_.locator->isRegistered<ConnectivityService>()) return true;
  return options_.locator->get<ConnectivityService>()->isOnline();
}

Scheduler& ClientRepositoryImpl::clock() const { return options_.scheduler ? *options_.scheduler : scheduler(); }

Task<Json> ClientRepositoryImpl::guarded(Task<Json> call, std::string label) {
  Task<Json> bounded = timeoutGuard<Json>(std::move(call), options_.remoteTimeout, std::move(label), {}, &clock());
  co_return co_await std::move(bounded);
}

Task<db::DbResult<std::int64_t>> ClientRepositoryImpl::enqueue(PendingOperationPtr operation) {
  if (!options_.locator || !options_.locator->isRegistered<OutboxRepository>())
    co_return std::unexpected(db::DbError::of(db::DbError::Kind::closed, "the outbox is not available"));
  auto outbox = options_.locator->get<OutboxRepository>();
  co_return co_await outbox->enqueue(std::move(operation));
}

bool ClientRepositoryImpl::isPermanentClientError(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    if (e.kind() != BackendException::Kind::service || !e.code()) return false;
    if (isTemporaryBackendFailure(e.what())) return false;
    const std::string& code = *e.code();
    return code == "42501" || code.starts_with("22") || code == "23502" || code == "23514" || code == "PGRST204";
  } catch (...) {
    return false;
  }
}

// ---- writes ----

Task<Result<ClientWrite, DBFailure>> ClientRepositoryImpl::write(std::string entity, std::string id,
                                                                 std::string scope, Json row) {
  auto self = shared_from_this();
  const std::optional<std::string> waiting = waitingForServerId(entity, row);
  auto stored = co_await store_->put(entity, id, scope, row, false);
  if (!stored) co_return std::unexpected(clientStoreFailure(stored.error()));
  if (online() && !waiting) {
    try {
      Task<Json> call = remote_->upsert(entity, row);
      (void)co_await guarded(std::move(call), "client upsert " + entity);
      auto synced = co_await store_->markSynced(entity, id);
      if (!synced) co_return std::unexpected(clientStoreFailure(synced.error()));
      co_return ClientWrite::synced;
    } catch (...) {
      logger().debug("Client area: " + entity + " upsert failed, queuing");
    }
  }
  auto queued = co_await enqueue(std::make_shared<PendingClientUpsertOperation>(entity, id));
  if (!queued) co_return std::unexpected(clientStoreFailure(queued.error()));
  co_return ClientWrite::queued;
}

Task<Result<ClientWrite, DBFailure>> ClientRepositoryImpl::erase(std::string entity, std::string id) {
  auto self = shared_from_this();
  auto marked = co_await store_->softDelete(entity, id);
  if (!marked) co_return std::unexpected(clientStoreFailure(marked.error()));
  if (online()) {
    try {
      Task<Json> call = remote_->remove(entity, id);
      (void)co_await guarded(std::move(call), "client delete " + entity);
      auto gone = co_await store_->hardDelete(entity, id);
      if (!gone) co_return std::unexpected(clientStoreFailure(gone.error()));
      co_return ClientWrite::synced;
    } catch (...) {
      logger().debug("Client area: " + entity + " delete failed, queuing");
    }
  }
  auto queued = co_await enqueue(std::make_shared<PendingClientDeleteOperation>(entity, id));
  if (!queued) co_return std::unexpected(clientStoreFailure(queued.error()));
  co_return ClientWrite::queued;
}

Task<Result<ClientWrite, DBFailure>> ClientRepositoryImpl::deleteClientAsync(std::string clientId) {
  auto self = shared_from_this();
  for (const char* entity : {"client_time_entries", "client_notes"}) {
    auto ids = co_await store_->idsInScope(entity, clientId);
    if (!ids) co_return std::unexpected(clientStoreFailure(ids.error()));
    for (const std::string& id : *ids) {
      auto gone = co_await store_->hardDelete(entity, id);
      if (!gone) co_return std::unexpected(clientStoreFailure(gone.error()));
    }
  }
  co_return co_await erase("clients", std::move(clientId));
}

// ---- loads ----

template <class T>
Task<Result<ClientList<T>, DBFailure>> ClientRepositoryImpl::load(std::string entity, std::string scope,
                                                                  std::string column, Json value) {
  auto self = shared_from_this();
  ClientList<T> list;
  list.isLocalOnly = true;
  if (online()) {
    try {
      Task<Json> call = remote_->select(entity, column, value);
      const Json rows = co_await guarded(std::move(call), "client refresh " + entity);
      std::vector<std::pair<std::string, Json>> serverRows;
      if (rows.is_array())
        for (const Json& row : rows) {
          const Json* id = field(row, "id");
          if (id && id->is_string()) serverRows.emplace_back(id->get<std::string>(), row);
          else logger().debug("Client area: " + entity + " row without a text id skipped");
        }
      auto replaced = co_await store_->replaceScope(entity, scope, std::move(serverRows));
      if (!replaced) co_return std::unexpected(clientStoreFailure(replaced.error()));
      list.isLocalOnly = false;
    } catch (...) {
      logger().debug("Client area: " + entity + " refresh failed, using local copy");
    }
  }
  auto records = co_await store_->list(entity, scope);
  if (!records) co_return std::unexpected(clientStoreFailure(records.error()));
  for (const ClientRecord& record : *records) {
    if (record.deleted) continue;
    auto item = T::fromMap(record.data);
    if (!item) {
      logger().debug("Client area: unreadable " + entity + " row " + record.id + " (" + item.error().message() + ")");
      continue;
    }
    list.items.push_back(std::move(*item));
  }
  co_return list;
}

Task<Result<ClientList<Client>, DBFailure>> ClientRepositoryImpl::loadClientsAsync() {
  auto user = userId();
  if (!user) {
    ClientList<Client> none;
    none.isLocalOnly = true;
    co_return none;
  }
  auto list = co_await load<Client>("clients", *user, "user_id", Json(*user));
  if (list)
    std::stable_sort(list->items.begin(), list->items.end(),
                     [](const Client& a, const Client& b) { return a.createdAt > b.createdAt; });
  co_return list;
}

Task<Result<ClientList<ClientNote>, DBFailure>> ClientRepositoryImpl::loadNotesAsync(std::string clientId) {
  auto list = co_await load<ClientNote>("client_notes", clientId, "client_id", Json(clientId));
  if (list)
    std::stable_sort(list->items.begin(), list->items.end(),
                     [](const ClientNote& a, const ClientNote& b) { return a.updatedAt > b.updatedAt; });
  co_return list;
}

Task<Result<ClientList<ClientTimeEntry>, DBFailure>> ClientRepositoryImpl::loadTimeEntriesAsync(std::string clientId) {
  auto list = co_await load<ClientTimeEntry>("client_time_entries", clientId, "client_id", Json(clientId));
  if (list) sortByDateThenCreation(list->items);
  co_return list;
}

Task<Result<ClientList<GardenLogEntry>, DBFailure>> ClientRepositoryImpl::loadGardenLogAsync(std::int64_t gardenId) {
  auto list = co_await load<GardenLogEntry>("garden_log", std::to_string(gardenId), "garden_id", Json(gardenId));
  if (list) sortByDateThenCreation(list->items);
  co_return list;
}

// ---- replays ----

Task<void> ClientRepositoryImpl::replayUpsertAsync(std::string entity, std::string id) {
  auto self = shared_from_this();
  if (!userId()) throw OutboxRetryException(entity + " upsert: no signed-in user");
  auto record = co_await store_->get(entity, id);
  if (!record) throw OutboxRetryException(entity + " upsert: local store failed", record.error().toString());
  if (!*record || (*record)->deleted) throw OutboxDropException(entity + " " + id + " no longer exists locally");
  const Json row = (*record)->data;
  if (auto waiting = waitingForServerId(entity, row))
    throw OutboxRetryException(entity + " upsert: " + *waiting + " has no server id yet");
  std::exception_ptr failure;
  try {
    Task<Json> call = remote_->upsert(entity, row);
    (void)co_await guarded(std::move(call), "client upsert " + entity);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (isPermanentClientError(failure)) throw OutboxDropException(entity + " upsert rejected permanently", clientCause(failure));
    throw OutboxRetryException(entity + " upsert failed", clientCause(failure));
  }
  auto synced = co_await store_->markSynced(entity, id);
  if (!synced) throw OutboxRetryException(entity + " upsert: local store failed", synced.error().toString());
}

Task<void> ClientRepositoryImpl::replayDeleteAsync(std::string entity, std::string id) {
  auto self = shared_from_this();
  if (!userId()) throw OutboxRetryException(entity + " delete: no signed-in user");
  std::exception_ptr failure;
  try {
    Task<Json> call = remote_->remove(entity, id);
    (void)co_await guarded(std::move(call), "client delete " + entity);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (isPermanentClientError(failure)) {
      (void)co_await store_->hardDelete(entity, id);
      throw OutboxDropException(entity + " delete rejected permanently", clientCause(failure));
    }
    throw OutboxRetryException(entity + " delete failed", clientCause(failure));
  }
  auto gone = co_await store_->hardDelete(entity, id);
  if (!gone) throw OutboxRetryException(entity + " delete: local store failed", gone.error().toString());
}

// ---- the domain interface ----

void ClientRepositoryImpl::loadClients(Completion<Result<ClientList<Client>, DBFailure>> done) {
  clientAnswer<ClientList<Client>>([self = shared_from_this()] { return self->loadClientsAsync(); }, std::move(done));
}

void ClientRepositoryImpl::saveClient(Client client, Completion<Result<ClientWrite, DBFailure>> done) {
  clientAnswer<ClientWrite>(
      [self = shared_from_this(), client = std::move(client)] {
        return self->write("clients", client.id, client.userId, client.toRowMap());
      },
      std::move(done));
}

void ClientRepositoryImpl::deleteClient(std::string clientId, Completion<Result<ClientWrite, DBFailure>> done) {
  clientAnswer<ClientWrite>([self = shared_from_this(), clientId] { return self->deleteClientAsync(clientId); },
                            std::move(done));
}

void ClientRepositoryImpl::loadNotes(std::string clientId, Completion<Result<ClientList<ClientNote>, DBFailure>> done) {
  clientAnswer<ClientList<ClientNote>>([self = shared_from_this(), clientId] { return self->loadNotesAsync(clientId); },
                                       std::move(done));
}

void ClientRepositoryImpl::saveNote(ClientNote note, Completion<Result<ClientWrite, DBFailure>> done) {
  clientAnswer<ClientWrite>(
      [self = shared_from_this(), note = std::move(note)] {
        return self->write("client_notes", note.id, note.clientId, note.toRowMap());
      },
      std::move(done));
}

void ClientRepositoryImpl::deleteNote(std::string noteId, Completion<Result<ClientWrite, DBFailure>> done) {
  clientAnswer<ClientWrite>([self = shared_from_this(), noteId] { return self->erase("client_notes", noteId); },
                            std::move(done));
}

void ClientRepositoryImpl::loadTimeEntries(std::string clientId,
                                           Completion<Result<ClientList<ClientTimeEntry>, DBFailure>> done) {
  clientAnswer<ClientList<ClientTimeEntry>>(
      [self = shared_from_this(), clientId] { return self->loadTimeEntriesAsync(clientId); }, std::move(done));
}

void ClientRepositoryImpl::saveTimeEntry(ClientTimeEntry entry, Completion<Result<ClientWrite, DBFailure>> done) {
  clientAnswer<ClientWrite>(
      [self = shared_from_this(), entry = std::move(entry)] {
        return self->write("client_time_entries", entry.id, entry.clientId, entry.toRowMap());
      },
      std::move(done));
}

void ClientRepositoryImpl::deleteTimeEntry(std::string entryId, Completion<Result<ClientWrite, DBFailure>> done) {
  clientAnswer<ClientWrite>([self = shared_from_this(), entryId] { return self->erase("client_time_entries", entryId); },
                            std::move(done));
}

void ClientRepositoryImpl::loadGardenLog(std::int64_t gardenId,
                                         Completion<Result<ClientList<GardenLogEntry>, DBFailure>> done) {
  clientAnswer<ClientList<GardenLogEntry>>(
      [self = shared_from_this(), gardenId] { return self->loadGardenLogAsync(gardenId); }, std::move(done));
}

void ClientRepositoryImpl::saveGardenLog(GardenLogEntry entry, Completion<Result<ClientWrite, DBFailure>> done) {
  clientAnswer<ClientWrite>(
      [self = shared_from_this(), entry = std::move(entry)] {
        return self->write("garden_log", entry.id, std::to_string(entry.gardenId), entry.toRowMap());
      },
      std::move(done));
}

void ClientRepositoryImpl::deleteGardenLog(std::string entryId, Completion<Result<ClientWrite, DBFailure>> done) {
  clientAnswer<ClientWrite>([self = shared_from_this(), entryId] { return self->erase("garden_log", entryId); },
                            std::move(done));
}

void ClientRepositoryImpl::loadOwnGardens(Completion<std::vector<Garden>> done) {
  if (!options_.locator || !options_.locator->isRegistered<GardenRepository>()) return done({});
  auto answered = std::make_shared<bool>(false);
  auto finish = std::make_shared<Completion<std::vector<Garden>>>(std::move(done));
  auto keep = std::make_shared<NoticeSubscription>();
  auto timer = std::make_shared<TimerHandle>();
  auto reply = [answered, finish, keep, timer](std::vector<Garden> gardens) {
    if (*answered) return;
    *answered = true;
    timer->cancel();
    std::erase_if(gardens, [](const Garden& g) { return !g.id || *g.id <= 0; });
    auto call = std::move(*finish);
    keep->reset();
    call(std::move(gardens));
  };
  *timer = clock().after(options_.gardensTimeout, [reply] { reply({}); });
  try {
    *keep = options_.locator->get<GardenRepository>()->watchAllGardens(
        GardenAccessScope::own, std::nullopt, [reply](const std::vector<Garden>& gardens) { reply(gardens); });
  } catch (...) {
    logger().debug("Client area: own gardens unavailable (" + errorText(std::current_exception()) + ")");
    reply({});
  }
}

void ClientRepositoryImpl::replayUpsert(std::string entity, std::string id, Completion<std::exception_ptr> done) {
  clientReplayAnswer([self = shared_from_this(), entity, id] { return self->replayUpsertAsync(entity, id); },
                     std::move(done));
}

void ClientRepositoryImpl::replayDelete(std::string entity, std::string id, Completion<std::exception_ptr> done) {
  clientReplayAnswer([self = shared_from_this(), entity, id] { return self->replayDeleteAsync(entity, id); },
                     std::move(done));
}

}  // namespace grv
