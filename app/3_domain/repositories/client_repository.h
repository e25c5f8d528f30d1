#pragma once
// ClientRepository: a garden designer's client register (clients, notes about them, hours worked
// for them, a dated log per garden). Every write goes to the device's record store first, then to
// the backend when online, else it waits in the outbox; every read refreshes the local copy from
// the backend when online and answers from the local copy, so the client pages work offline.
// Operations that wait hand their answer to a completion (called once, on the loop); a failure of
// the local store is a DBFailure, the backend never fails a load or a write.
//
// The outbox's replay of queued client writes calls it as a ClientRecordReplay.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/client.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/repositories/client_record_replay.h"
#include "platform/json/json_fwd.h"
#include "platform/result/result.h"

namespace grv {

// Records of one scope, and whether they come from the device's copy alone (offline, or the
// backend's refresh failed).
template <class T>
struct ClientList {
  std::vector<T> items;
  bool isLocalOnly = false;
};

// Where a write went: the backend has it, or it waits in the outbox ("tQUEUED_OFFLINE").
enum class ClientWrite { synced, queued };

class ClientRepository : public ClientRecordReplay {
 public:
  virtual ~ClientRepository() = default;

  // The signed-in user's id, none while nobody is signed in.
  virtual std::optional<std::string> userId() const = 0;
  // A new random record id (UUID version 4 text).
  virtual std::string newId() const = 0;

  // The signed-in user's clients, newest first; signed out: none, local only.
  virtual void loadClients(Completion<Result<ClientList<Client>, DBFailure>> done) = 0;
  virtual void saveClient(Client client, Completion<Result<ClientWrite, DBFailure>> done) = 0;
  // Deletes the client, and from the device its notes and time entries.
  virtual void deleteClient(std::string clientId, Completion<Result<ClientWrite, DBFailure>> done) = 0;

  // Most recently updated first.
  virtual void loadNotes(std::string clientId, Completion<Result<ClientList<ClientNote>, DBFailure>> done) = 0;
  virtual void saveNote(ClientNote note, Completion<Result<ClientWrite, DBFailure>> done) = 0;
  virtual void deleteNote(std::string noteId, Completion<Result<ClientWrite, DBFailure>> done) = 0;

  // Newest date first, equal dates newest creation first.
  virtual void loadTimeEntries(std::string clientId,
                               Completion<Result<ClientList<ClientTimeEntry>, DBFailure>> done) = 0;
  virtual void saveTimeEntry(ClientTimeEntry entry, Completion<Result<ClientWrite, DBFailure>> done) = 0;
  virtual void deleteTimeEntry(std::string entryId, Completion<Result<ClientWrite, DBFailure>> done) = 0;

  // Ordered like time entries.
  virtual void loadGardenLog(std::int64_t gardenId, Completion<Result<ClientList<GardenLogEntry>, DBFailure>> done) = 0;
  virtual void saveGardenLog(GardenLogEntry entry, Completion<Result<ClientWrite, DBFailure>> done) = 0;
  virtual void deleteGardenLog(std::string entryId, Completion<Result<ClientWrite, DBFailure>> done) = 0;

  // The signed-in user's own gardens that have a server id; none on any failure.
  virtual void loadOwnGardens(Completion<std::vector<Garden>> done) = 0;
};

// A text naming the parent garden that has no server id yet ("garden -3"), none when the row
// can be sent: a "garden_log" row's negative "garden_id", or the first negative id of a
// "clients" row's "client_gardens".
std::optional<std::string> waitingForServerId(const std::string& entity, const Json& row);

}  // namespace grv
