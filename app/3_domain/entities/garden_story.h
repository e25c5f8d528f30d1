#pragma once
// Garden stories (notes shared to the community feed), garden visions (what the owner wants from
// a garden) and the items of a garden's photo manager.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/entities/note_photo.h"
#include "platform/json/json_fwd.h"
#include "platform/time/date_time.h"

namespace grv {

struct GardenStoryPhoto {
  std::string id;
  std::string photoPath;
  std::optional<std::string> subtitle;
  bool operator==(const GardenStoryPhoto&) const = default;
};

struct GardenStory {
  std::string id;
  std::string userId;
  std::optional<std::string> nickname;
  std::optional<std::string> avatarUrl;
  std::optional<std::int64_t> rankIndex;
  std::optional<std::string> title;
  std::optional<std::string> note;
  std::optional<std::string> lang;
  DateTime createdAt;
  DateTime sharedAt;  // the creation time when never shared
  std::optional<std::string> gardenId;
  std::optional<std::string> gardenName;
  std::optional<std::int64_t> gardenPlantId;
  std::optional<std::int64_t> gardenPlantNoteCount;
  std::optional<std::int64_t> plantId;
  std::optional<std::string> plantSlug;
  std::optional<std::string> plantNameLatin;
  std::optional<std::string> plantNameCommon;
  std::optional<std::int64_t> varietyId;
  std::optional<std::string> varietySlug;
  std::optional<std::string> varietyName;
  std::vector<GardenStoryPhoto> photos;
  std::int64_t likeCount = 0;
  bool likedByMe = false;
  std::int64_t replyCount = 0;

  // A row of the story feed: "created_at" and "user_id" required, numbers read leniently.
  static ParseResult<GardenStory> fromMap(const Json& map);
  // The trimmed common name, else the trimmed Latin name, else none.
  std::optional<std::string> plantDisplayName() const;
  bool hasPhotos() const { return !photos.empty(); }
  GardenStory copyWith(std::optional<std::int64_t> likeCount, std::optional<bool> likedByMe,
                       std::optional<std::int64_t> replyCount) const;
  bool operator==(const GardenStory&) const = default;
};

struct GardenVision {
  std::optional<std::int64_t> id;
  std::optional<std::string> userId;
  std::int64_t gardenId = 0;
  std::optional<std::string> vision;
  std::optional<std::string> inspiration;
  std::vector<std::string> existingElements;
  std::vector<std::string> desiredElements;
  std::int64_t selfSufficiency = 3, autarky = 3, creativity = 3, wellness = 3, therapy = 3, events = 3, sales = 3,
               movement = 3, learning = 3;
  std::int64_t visibility = 4;  // 1..7
  std::int64_t character = 4;   // 1..7
  std::int64_t style = 4;       // 1..7
  std::int64_t timeNow = 3;
  std::int64_t timeFuture = 3;
  std::optional<DateTime> updatedAt;

  // The nine goal weights by key, in fixed order.
  std::vector<std::pair<std::string, std::int64_t>> weights() const;
  // Weights above 3, highest first; equal weights keep the key order.
  std::vector<std::pair<std::string, std::int64_t>> emphasisedGoals() const;
  // Some non-blank text or listed element (weights and scales do not count).
  bool hasContent() const;
  bool operator==(const GardenVision&) const = default;
};

enum class GardenPhotoSource { notePhoto, snapshot, droneImage };
std::string toString(GardenPhotoSource source);

struct GardenPhotoItemPatch {
  std::optional<std::string> localPath;
  std::optional<std::int64_t> localBytes;
  std::optional<std::string> remotePath;
  std::optional<std::int64_t> cloudBytes;
  bool clearLocal = false;   // local path and bytes become none
  bool clearRemote = false;  // remote path and cloud bytes become none
};

struct GardenPhotoItem {
  std::string id;  // note photo id, "snap:<name>" or "drone:<layer id>"
  GardenPhotoSource source = GardenPhotoSource::notePhoto;
  NotePhotoKind kind = NotePhotoKind::photo;
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<std::string> noteId;
  std::optional<std::string> gardenPlantId;
  std::optional<std::string> localPath;
  std::optional<std::string> remotePath;
  std::optional<std::int64_t> cloudBytes;
  std::optional<std::int64_t> localBytes;
  std::optional<DateTime> createdAt;
  std::optional<std::string> snapshotName;
  std::optional<std::int64_t> gardenId;
  std::optional<std::int64_t> droneLayerId;

  GardenPhotoItem copyWith(const GardenPhotoItemPatch& patch) const;
  bool operator==(const GardenPhotoItem&) const = default;
};

}  // namespace grv
