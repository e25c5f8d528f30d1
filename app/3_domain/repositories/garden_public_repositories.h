#pragma once
// The repositories of a garden's public face and its backend services: the owner's vision, the
// published statistics, likes, shares as a copy. Operations that wait hand their answer to a
// completion (called once, on the loop).
#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/content_failures.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/garden_share.h"
#include "app/3_domain/entities/garden_story.h"
#include "platform/json/json_fwd.h"
#include "platform/result/result.h"

namespace grv {

class GardenVisionRepository {
 public:
  virtual ~GardenVisionRepository() = default;
  // The garden's vision; none when the garden has none; a failed read is a server failure.
  virtual void getVision(std::int64_t gardenId, Completion<Result<std::optional<GardenVision>, content::Failure>> done) = 0;
};

class PublicGardenStatsRepository {
 public:
  virtual ~PublicGardenStatsRepository() = default;
  // Publishes the snapshot (one row per garden); a garden of another user is a permission failure.
  virtual void upsertStats(std::optional<std::string> appVersion, std::int64_t gardenId, Json stats,
                           Completion<Result<void, content::Failure>> done) = 0;
  virtual void deleteStats(std::int64_t gardenId, Completion<Result<void, content::Failure>> done) = 0;
};

// Of the gardens asked about: those the signed-in user liked and those the user owns.
struct GardenLikeLoad {
  std::set<std::int64_t> likedGardenIds;
  std::set<std::int64_t> ownGardenIds;
  bool operator==(const GardenLikeLoad&) const = default;
};

class GardenLikeRepository {
 public:
  virtual ~GardenLikeRepository() = default;
  // Errors reach the completion as the exception (null on success for like and unlike).
  virtual void loadFor(std::vector<std::int64_t> ids, Completion<Result<GardenLikeLoad, std::exception_ptr>> done) = 0;
  virtual void like(std::int64_t gardenId, Completion<std::exception_ptr> done) = 0;
  virtual void unlike(std::int64_t gardenId, Completion<std::exception_ptr> done) = 0;
};

// What a share link shows before it is claimed.
struct GardenSharePreview {
  std::string name;
  std::int64_t plants = 0;
  std::int64_t layers = 0;
  bool operator==(const GardenSharePreview&) const = default;
};

class GardenShareRepository {
 public:
  virtual ~GardenShareRepository() = default;
  // The share token of a new share of the garden.
  virtual void create(std::int64_t gardenId, Completion<Result<std::string, DBFailure>> done) = 0;
  // None for an unknown share.
  virtual void preview(std::string token, Completion<Result<std::optional<GardenSharePreview>, DBFailure>> done) = 0;
  virtual void claim(std::string token, Completion<Result<std::optional<GardenShare>, DBFailure>> done) = 0;
  // Copies the share's layers and plants into the claimer's garden: (layers, plants) copied.
  virtual void copyInto(GardenShare share, std::int64_t gardenId,
                        Completion<Result<std::pair<std::int64_t, std::int64_t>, DBFailure>> done) = 0;
};

}  // namespace grv
