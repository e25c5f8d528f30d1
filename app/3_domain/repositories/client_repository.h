#pragma once
// The replay of queued writes of generic feature records (course, kids and other records kept
// by kind and id in the local record store). Each completes with no error when the backend holds
// the record's state, else with an OutboxRetryException or OutboxDropException (data_exceptions.h)
// that says whether the write waits or is given up.
#include <exception>
#include <string>

#include "app/3_domain/core/completion.h"

namespace grv {

class ClientRepository {
 public:
  virtual ~ClientRepository() = default;
  // Sends the local record (entity, id) to the backend and marks it synced.
  virtual void replayUpsert(std::string entity, std::string id, Completion<std::exception_ptr> done) = 0;
  // Deletes the record on the backend, then for good locally.
  virtual void replayDelete(std::string entity, std::string id, Completion<std::exception_ptr> done) = 0;
};

}  // namespace grv
