#pragma once
// UserRepository: the account rows of table "users" (the shared record CustomUser). Operations
// hand their answer to a completion (called exactly once, on the loop). Where the contract says
// that an error reaches the caller, the failure side carries the error itself (a backend error
// keeps its code, such as "23514" for a refused bio).
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/entities/custom_user.h"
#include "platform/json/json.h"
#include "platform/result/result.h"

namespace grv {

template <class T>
using UserResult = Result<T, std::exception_ptr>;

class UserRepository {
 public:
  virtual ~UserRepository() = default;

  // The user's record; none when there is no row. Offline or on any error: the cached copy of the
  // signed-in user's own row (none for anyone else).
  virtual void getUserInformation(std::string userId, Completion<std::optional<CustomUser>> done) = 0;
  // Updates the given columns (server-managed ones are never sent) and reads the row back. Any
  // failure, no row included, is an error "Fehler beim partiellen Update: <cause>"; null on success.
  virtual void updateUserPartial(std::string userId, Json values, Completion<std::exception_ptr> done) = 0;
  // The record of a row that must exist: "User not found" otherwise; backend errors as they are.
  virtual void getCustomUserById(std::string userId, Completion<UserResult<CustomUser>> done) = 0;
  // Saves the record's editable columns (empty texts and server-managed keys left out).
  virtual void updateUserInformation(CustomUser user, Completion<UserResult<CustomUser>> done) = 0;
  // Updates the row with the column map and gives the stored record; an empty id is an error.
  virtual void updateSupabaseUserInformation(Json values, std::string userId,
                                             Completion<UserResult<CustomUser>> done) = 0;
  // Every account (the games' player list).
  virtual void getAllPlayers(Completion<UserResult<std::vector<CustomUser>>> done) = 0;
  // The owner of a garden; "User not found for garden <id>" when there is none.
  virtual void getUserIdByGardenId(std::int64_t gardenId, Completion<UserResult<std::string>> done) = 0;
  // Whether the signed-in user may edit plant content: true only when the backend answers the
  // boolean true. An error when the check cannot be made.
  virtual void canEditPlants(Completion<UserResult<bool>> done) = 0;
};

}  // namespace grv
