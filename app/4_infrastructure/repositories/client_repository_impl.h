#pragma once
// ClientRepositoryImpl: the client register over the device's record store (ClientLocalDataSource),
// the backend tables (SupabaseClientRemote) and the outbox. A write is stored locally first, then
// sent when online (10 s at most) and else queued; a load refreshes the scope from the backend
// when online and answers from the local copy. Connectivity, the outbox and the garden
// repository are looked up in the locator at each call. Replays of queued writes call
// replayUpsert/replayDelete (the outbox finds this object as its ClientRecordReplay).
//
// Make it with std::make_shared: calls keep it alive while they wait.
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/3_domain/repositories/client_repository.h"
#include "app/4_infrastructure/repositories/pending_operations.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;
class ClientLocalDataSource;
class ServiceLocator;
class SupabaseClientRemote;

class ClientRepositoryImpl final : public ClientRepository, public std::enable_shared_from_this<ClientRepositoryImpl> {
 public:
  struct Options {
    ServiceLocator* locator = nullptr;
    Scheduler* scheduler = nullptr;  // none: the installed scheduler
    Duration remoteTimeout = std::chrono::seconds(10);
    Duration gardensTimeout = std::chrono::seconds(5);
  };

  ClientRepositoryImpl(std::shared_ptr<ClientLocalDataSource> store, std::shared_ptr<SupabaseClientRemote> remote,
                       std::shared_ptr<BackendClient> backend, Options options);

  std::optional<std::string> userId() const override;
  std::string newId() const override;

  void loadClients(Completion<Result<ClientList<Client>, DBFailure>> done) override;
  void saveClient(Client client, Completion<Result<ClientWrite, DBFailure>> done) override;
  void deleteClient(std::string clientId, Completion<Result<ClientWrite, DBFailure>> done) override;
  void loadNotes(std::string clientId, Completion<Result<ClientList<ClientNote>, DBFailure>> done) override;
  void saveNote(ClientNote note, Completion<Result<ClientWrite, DBFailure>> done) override;
  void deleteNote(std::string noteId, Completion<Result<ClientWrite, DBFailure>> done) override;
  void loadTimeEntries(std::string clientId, Completion<Result<ClientList<ClientTimeEntry>, DBFailure>> done) override;
  void saveTimeEntry(ClientTimeEntry entry, Completion<Result<ClientWrite, DBFailure>> done) override;
  void deleteTimeEntry(std::string entryId, Completion<Result<ClientWrite, DBFailure>> done) override;
  void loadGardenLog(std::int64_t gardenId, Completion<Result<ClientList<GardenLogEntry>, DBFailure>> done) override;
  void saveGardenLog(GardenLogEntry entry, Completion<Result<ClientWrite, DBFailure>> done) override;
  void deleteGardenLog(std::string entryId, Completion<Result<ClientWrite, DBFailure>> done) override;
  void loadOwnGardens(Completion<std::vector<Garden>> done) override;
  void replayUpsert(std::string entity, std::string id, Completion<std::exception_ptr> done) override;
  void replayDelete(std::string entity, std::string id, Completion<std::exception_ptr> done) override;

  // The same operations as coroutines.
  Task<Result<ClientList<Client>, DBFailure>> loadClientsAsync();
  Task<Result<ClientList<ClientNote>, DBFailure>> loadNotesAsync(std::string clientId);
  Task<Result<ClientList<ClientTimeEntry>, DBFailure>> loadTimeEntriesAsync(std::string clientId);
  Task<Result<ClientList<GardenLogEntry>, DBFailure>> loadGardenLogAsync(std::int64_t gardenId);
  Task<Result<ClientWrite, DBFailure>> write(std::string entity, std::string id, std::string scope, Json row);
  Task<Result<ClientWrite, DBFailure>> erase(std::string entity, std::string id);
  Task<Result<ClientWrite, DBFailure>> deleteClientAsync(std::string clientId);
  // Throw OutboxRetryException or OutboxDropException.
  Task<void> replayUpsertAsync(std::string entity, std::string id);
  Task<void> replayDeleteAsync(std::string entity, std::string id);

  // A backend refusal that no retry can change: a service error with code "42501", "22...",
  // "23502", "23514" or "PGRST204" that is not a temporary failure. Everything else (network,
  // "23505", time-outs, a handshake failure "code: 525,") is temporary.
  static bool isPermanentClientError(const std::exception_ptr& error);

 private:
  template <class T>
  Task<Result<ClientList<T>, DBFailure>> load(std::string entity, std::string scope, std::string column, Json value);
  bool online() const;
  Scheduler& clock() const;
  Task<Json> guarded(Task<Json> call, std::string label);
  Task<db::DbResult<std::int64_t>> enqueue(PendingOperationPtr operation);

  std::shared_ptr<ClientLocalDataSource> store_;
  std::shared_ptr<SupabaseClientRemote> remote_;
  std::shared_ptr<BackendClient> backend_;
  Options options_;
};

}  // namespace grv
