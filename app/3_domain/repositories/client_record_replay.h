#pragma once
// The replay of queued writes of records kept by entity and id in the device's record store (the
// client register). Each completes with no error when the backend holds the record's state, else
// with an OutboxRetryException or OutboxDropException (data_exceptions.h) that says whether the
// write waits or is given up. The outbox's client operations look it up in the service locator.
#include <exception>
#include <string>

#include "app/3_domain/core/completion.h"

namespace grv {

class ClientRecordReplay {
 public:
  virtual ~ClientRecordReplay() = default;
  // Sends the local record (entity, id) to the backend and marks it synced.
  virtual void replayUpsert(std::string entity, std::string id, Completion<std::exception_ptr> done) = 0;
  // Deletes the record on the backend, then for good locally.
  virtual void replayDelete(std::string entity, std::string id, Completion<std::exception_ptr> done) = 0;
};

}  // namespace grv
