#pragma once
// The backend repositories of a garden's public face:
//   PublicGardenStatsRepositoryImpl   the published statistics snapshot ("garden_public_stats");
//   GardenLikeRepositorySupabaseImpl  the signed-in user's likes ("garden_likes");
//   GardenShareRepositorySupabaseImpl shares as a copy ("create_garden_share", "get_garden_share",
//                                     "claim_garden_share", then inserts into the claimer's garden);
//   GardenInviteRepo                  invitations to a garden ("garden_invites", "find_invite_by_code",
//                                     "accept_garden_invite").
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/3_domain/repositories/garden_public_repositories.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace grv {

class BackendClient;

class PublicGardenStatsRepositoryImpl final : public PublicGardenStatsRepository {
 public:
  explicit PublicGardenStatsRepositoryImpl(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  Task<Result<void, content::Failure>> upsert(std::optional<std::string> appVersion, std::int64_t gardenId, Json stats);
  Task<Result<void, content::Failure>> remove(std::int64_t gardenId);
  void upsertStats(std::optional<std::string> appVersion, std::int64_t gardenId, Json stats,
                   Completion<Result<void, content::Failure>> done) override;
  void deleteStats(std::int64_t gardenId, Completion<Result<void, content::Failure>> done) override;

 private:
  std::shared_ptr<BackendClient> client_;
};

class GardenLikeRepositorySupabaseImpl final : public GardenLikeRepository {
 public:
  explicit GardenLikeRepositorySupabaseImpl(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  // Backend errors are thrown; like and unlike throw std::logic_error while signed out.
  Task<GardenLikeLoad> load(std::vector<std::int64_t> ids);
  Task<void> addLike(std::int64_t gardenId);
  Task<void> removeLike(std::int64_t gardenId);
  void loadFor(std::vector<std::int64_t> ids, Completion<Result<GardenLikeLoad, std::exception_ptr>> done) override;
  void like(std::int64_t gardenId, Completion<std::exception_ptr> done) override;
  void unlike(std::int64_t gardenId, Completion<std::exception_ptr> done) override;

 private:
  std::shared_ptr<BackendClient> client_;
};

class GardenShareRepositorySupabaseImpl final : public GardenShareRepository {
 public:
  static constexpr std::size_t kMinTokenLength = 20;
  explicit GardenShareRepositorySupabaseImpl(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  Task<Result<std::string, DBFailure>> createShare(std::int64_t gardenId);
  Task<Result<std::optional<GardenSharePreview>, DBFailure>> loadPreview(std::string token);
  Task<Result<std::optional<GardenShare>, DBFailure>> claimShare(std::string token);
  // Layers and plants go into the claimer's garden with the backend's new ids: the share's
  // "id" and "user_id" are never sent.
  Task<Result<std::pair<std::int64_t, std::int64_t>, DBFailure>> copy(GardenShare share, std::int64_t gardenId);

  void create(std::int64_t gardenId, Completion<Result<std::string, DBFailure>> done) override;
  void preview(std::string token, Completion<Result<std::optional<GardenSharePreview>, DBFailure>> done) override;
  void claim(std::string token, Completion<Result<std::optional<GardenShare>, DBFailure>> done) override;
  void copyInto(GardenShare share, std::int64_t gardenId,
                Completion<Result<std::pair<std::int64_t, std::int64_t>, DBFailure>> done) override;

 private:
  std::shared_ptr<BackendClient> client_;
};

class GardenInviteRepo {
 public:
  static constexpr std::int64_t kValiditySeconds = 604800;  // 7 days
  // The stored invitation (with the backend's "invite_code"), or none (signed out, or failed: logged).
  static Task<std::optional<Json>> createInvite(std::shared_ptr<BackendClient> client, std::int64_t gardenId, std::string role);
  // The invitation's lookup row, or none.
  static Task<std::optional<Json>> findByCode(std::shared_ptr<BackendClient> client, std::string code);
  // (garden id, role); throws every refusal ("expired", "already used", "own invite") and error.
  static Task<std::pair<std::int64_t, std::string>> accept(std::shared_ptr<BackendClient> client, std::string code);
};

}  // namespace grv
