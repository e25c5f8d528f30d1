#pragma once
// UserRepositorySupabaseImpl: the UserRepository over table "users" of the backend.
//
// The signed-in user's own row, as the backend returned it, is kept in the preferences under
// "own_profile_row_<id>" after every successful read, so the own profile is still there offline;
// reads of the own row carry the session's e-mail. Other users' rows are read in their public
// columns only where a list of many users is read (the players list).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/repositories/user_repository.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;
class Preferences;

// The select list of the public profile columns (kPublicUserColumns), which lists of users read.
const std::string& publicProfileColumns();

// Columns the backend maintains; no save sends them.
const std::vector<std::string>& serverManagedUserColumns();
// A users row read as a record: strict kinds (CustomUser::fromMap), interests given as text split
// at "," with each part trimmed; the plant permission is decided later (false here). Throws
// std::runtime_error naming the field when the row cannot be read.
CustomUser userFromRow(const Json& row);

class UserRepositorySupabaseImpl final : public UserRepository,
                                         public std::enable_shared_from_this<UserRepositorySupabaseImpl> {
 public:
  // preferences: where the own row is cached (default: the app's store).
  UserRepositorySupabaseImpl(std::shared_ptr<BackendClient> client, std::shared_ptr<Preferences> preferences = nullptr);

  void getUserInformation(std::string userId, Completion<std::optional<CustomUser>> done) override;
  void updateUserPartial(std::string userId, Json values, Completion<std::exception_ptr> done) override;
  void getCustomUserById(std::string userId, Completion<UserResult<CustomUser>> done) override;
  void updateUserInformation(CustomUser user, Completion<UserResult<CustomUser>> done) override;
  void updateSupabaseUserInformation(Json values, std::string userId, Completion<UserResult<CustomUser>> done) override;
  void getAllPlayers(Completion<UserResult<std::vector<CustomUser>>> done) override;
  void getUserIdByGardenId(std::int64_t gardenId, Completion<UserResult<std::string>> done) override;
  void canEditPlants(Completion<UserResult<bool>> done) override;

  static std::string ownProfileKey(const std::string& userId) { return "own_profile_row_" + userId; }

 private:
  Task<std::optional<CustomUser>> doGetUserInformation(std::string userId);
  Task<CustomUser> doUpdateRow(Json values, std::string userId);
  std::optional<std::string> signedInUserId() const;
  // The row with the session's e-mail when it is the signed-in user's own.
  Json withOwnEmail(Json row) const;
  std::optional<CustomUser> cachedOwnProfile(const std::string& userId) const;
  void cacheOwnProfile(const std::string& userId, const Json& row) const;

  std::shared_ptr<BackendClient> client_;
  std::shared_ptr<Preferences> preferences_;
};

}  // namespace grv
