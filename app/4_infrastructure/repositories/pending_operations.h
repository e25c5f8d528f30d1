#pragma once
// Pending operations: backend writes that could not be done when the user made the change and
// wait in the outbox (outbox_repository.h) to be replayed.
//
// Each kind has a fixed type name (stored in the outbox row), a payload (its key/value form,
// stored as JSON text) read back by the codec, a de-duplication key (a newer operation with the
// same key replaces the queued one) and execute(), which replays the write through the same
// repository method that writes online, asking it not to queue again. execute() reports its
// outcome:
//   - returns: done, the row is removed;
//   - throws OutboxRetryException: the row stays for a later pass;
//   - throws OutboxDropException: the row is removed without further attempts;
//   - anything else is an unexpected failure (counted, the row stays).
// The repositories are taken from the service locator at the moment of use; a kind whose
// repository is not registered (yet) throws a retry that costs no attempt.
//
// The sixteen kinds, in the codec's order: createGarden, updateGarden, addGardenPlant,
// editGardenPlant, removeGarden, removeGardenPlant, updateHighscore, addNote, updateNote,
// deleteNote, addNotePhoto, upsertBedPlanting, deleteBedPlanting, saveBedConfig, clientUpsert,
// clientDelete.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/note.h"
#include "app/3_domain/repositories/note_repository.h"
#include "platform/async/task.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

class ServiceLocator;

// What a replay runs with.
struct ReplayContext {
  ServiceLocator* locator = nullptr;
  // The user who queued the row; none when nobody was signed in then, or for rows queued
  // before rows recorded it.
  std::optional<std::string> queuedBy;
};

class PendingOperation {
 public:
  virtual ~PendingOperation() = default;
  virtual std::string type() const = 0;
  // The payload, as stored in the outbox row.
  virtual Json toMap() const = 0;
  // The de-duplication key; none for the kinds that are never replaced (createGarden,
  // addGardenPlant, addNotePhoto). Numbers in keys are decimal without leading zeros.
  virtual std::optional<std::string> key() const = 0;
  // Replays the write (see the head of this file for the outcomes).
  virtual Task<void> execute(ReplayContext context) const = 0;
};

using PendingOperationPtr = std::shared_ptr<const PendingOperation>;

// A payload of a known kind that cannot be read: "<type>: <what is wrong>".
class PendingOperationDecodeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class PendingOperationCodec {
 public:
  // Rebuilds an operation. Throws std::invalid_argument "Unknown pending op type: <type>" for a
  // type name none of the kinds has (compared exactly), PendingOperationDecodeError for a
  // malformed payload of a known kind.
  static PendingOperationPtr fromMap(const std::string& type, const Json& payload);
  // The operation's key; for the kinds without one, the type name, ":" and the current time in
  // microseconds, which never equals the key of a queued row.
  static std::string dedupKey(const PendingOperation& operation);
  // The sixteen type names in the codec's order.
  static const std::vector<std::string>& typeNames();
};

// ---- the garden kinds (garden repository) ----

class PendingCreateGardenOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "createGarden";
  explicit PendingCreateGardenOperation(Garden garden) : garden_(std::move(garden)) {}
  // The payload is GardenModel's key/value form.
  static PendingOperationPtr fromMap(const Json& payload);
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override { return std::nullopt; }
  Task<void> execute(ReplayContext context) const override;
  const Garden& garden() const { return garden_; }

 private:
  Garden garden_;
};

class PendingUpdateGardenOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "updateGarden";
  explicit PendingUpdateGardenOperation(Garden garden) : garden_(std::move(garden)) {}
  static PendingOperationPtr fromMap(const Json& payload);
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override;  // "updateGarden:<garden id>"
  Task<void> execute(ReplayContext context) const override;
  const Garden& garden() const { return garden_; }

 private:
  Garden garden_;
};

class PendingAddGardenPlantOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "addGardenPlant";
  // The garden plant with its temporary local id.
  explicit PendingAddGardenPlantOperation(GardenPlant gardenPlant) : gardenPlant_(std::move(gardenPlant)) {}
  // The payload is GardenPlantModel's key/value form.
  static PendingOperationPtr fromMap(const Json& payload);
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override { return std::nullopt; }
  Task<void> execute(ReplayContext context) const override;
  const GardenPlant& gardenPlant() const { return gardenPlant_; }

 private:
  GardenPlant gardenPlant_;
};

class PendingEditGardenPlantOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "editGardenPlant";
  explicit PendingEditGardenPlantOperation(std::int64_t gardenPlantId) : gardenPlantId_(gardenPlantId) {}
  static PendingOperationPtr fromMap(const Json& payload);  // {"gardenPlantId": integer}
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override;  // "editGardenPlant:<id>"
  // Sends the garden plant's current local state (read through the garden repository).
  Task<void> execute(ReplayContext context) const override;
  std::int64_t gardenPlantId() const { return gardenPlantId_; }

 private:
  std::int64_t gardenPlantId_;
};

class PendingRemoveGardenOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "removeGarden";
  explicit PendingRemoveGardenOperation(std::int64_t gardenId) : gardenId_(gardenId) {}
  static PendingOperationPtr fromMap(const Json& payload);  // {"gardenId": integer}
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override;  // "removeGarden:<id>"
  Task<void> execute(ReplayContext context) const override;
  std::int64_t gardenId() const { return gardenId_; }

 private:
  std::int64_t gardenId_;
};

class PendingRemoveGardenPlantOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "removeGardenPlant";
  explicit PendingRemoveGardenPlantOperation(std::int64_t gardenPlantId) : gardenPlantId_(gardenPlantId) {}
  static PendingOperationPtr fromMap(const Json& payload);  // {"gardenPlantId": integer}
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override;  // "removeGardenPlant:<id>"
  Task<void> execute(ReplayContext context) const override;
  std::int64_t gardenPlantId() const { return gardenPlantId_; }

 private:
  std::int64_t gardenPlantId_;
};

// ---- game high scores ----

class PendingUpdateHighscoreOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "updateHighscore";
  PendingUpdateHighscoreOperation(std::int64_t points, std::optional<std::string> gameType, DateTime earnedAt)
      : points_(points), gameType_(std::move(gameType)), earnedAt_(earnedAt) {}
  // {"points": integer, "gameType": text or null, "earnedAt": ISO 8601 text}
  static PendingOperationPtr fromMap(const Json& payload);
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override;  // "updateHighscore:<game type, empty when none>"
  // Credits the user who queued the row (the signed-in user for rows that recorded none); waits,
  // without counting, while that user is not the one signed in. "earnedAt" is not sent.
  Task<void> execute(ReplayContext context) const override;
  std::int64_t points() const { return points_; }
  const std::optional<std::string>& gameType() const { return gameType_; }
  DateTime earnedAt() const { return earnedAt_; }

 private:
  std::int64_t points_;
  std::optional<std::string> gameType_;
  DateTime earnedAt_;
};

// ---- notes ----

// The note payload: the note's backend form ("user_id", "title", "note", "pinned", "is_public",
// "story_shared_at", "notebook_id", "garden_id", "gardenPlant_id", "plant_id", "animal_id",
// "gardenanimal_id", "last_modified"; links as integers, null when absent or not whole numbers),
// then "id" and "created_at".
Json notePayload(const Note& note);
// Reads a note payload: "id", "user_id", "created_at" required. Throws PendingOperationDecodeError.
Note noteFromPayload(const std::string& type, const Json& payload);

class PendingAddNoteOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "addNote";
  explicit PendingAddNoteOperation(Note note) : note_(std::move(note)) {}
  static PendingOperationPtr fromMap(const Json& payload);
  std::string type() const override { return kType; }
  Json toMap() const override { return notePayload(note_); }
  std::optional<std::string> key() const override { return std::string(kType) + ":" + note_.id; }
  Task<void> execute(ReplayContext context) const override;
  const Note& note() const { return note_; }

 private:
  Note note_;
};

class PendingUpdateNoteOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "updateNote";
  explicit PendingUpdateNoteOperation(Note note) : note_(std::move(note)) {}
  static PendingOperationPtr fromMap(const Json& payload);
  std::string type() const override { return kType; }
  Json toMap() const override { return notePayload(note_); }
  std::optional<std::string> key() const override { return std::string(kType) + ":" + note_.id; }
  Task<void> execute(ReplayContext context) const override;
  const Note& note() const { return note_; }

 private:
  Note note_;
};

class PendingDeleteNoteOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "deleteNote";
  explicit PendingDeleteNoteOperation(std::string noteId) : noteId_(std::move(noteId)) {}
  static PendingOperationPtr fromMap(const Json& payload);  // {"noteId": text}
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override { return std::string(kType) + ":" + noteId_; }
  Task<void> execute(ReplayContext context) const override;
  const std::string& noteId() const { return noteId_; }

 private:
  std::string noteId_;
};

class PendingAddNotePhotoOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "addNotePhoto";
  // photo.photoId is required (the id the photo keeps on the backend).
  explicit PendingAddNotePhotoOperation(NotePhotoUpload photo) : photo_(std::move(photo)) {}
  // "photoId", "noteId", "userId", "localFilePath" (texts), "subtitle", "recommendedFilePath"
  // (text or null), "kind" ("screenshot"; anything else, missing included, is a photo).
  static PendingOperationPtr fromMap(const Json& payload);
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override { return std::nullopt; }
  Task<void> execute(ReplayContext context) const override;
  const NotePhotoUpload& photo() const { return photo_; }

 private:
  NotePhotoUpload photo_;
};

// ---- bed planner ----

class PendingUpsertBedPlantingOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "upsertBedPlanting";
  // The planting's own key/value form, stored whole.
  explicit PendingUpsertBedPlantingOperation(Json planting) : planting_(std::move(planting)) {}
  static PendingOperationPtr fromMap(const Json& payload);
  std::string type() const override { return kType; }
  Json toMap() const override { return planting_; }
  std::optional<std::string> key() const override;  // "upsertBedPlanting:<"id", empty when missing>"
  Task<void> execute(ReplayContext context) const override;
  std::string plantingId() const;
  const Json& planting() const { return planting_; }

 private:
  Json planting_;
};

class PendingDeleteBedPlantingOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "deleteBedPlanting";
  PendingDeleteBedPlantingOperation(std::string id, std::optional<std::int64_t> gardenId)
      : id_(std::move(id)), gardenId_(gardenId) {}
  // {"id": text, "garden_id": any number, truncated}
  static PendingOperationPtr fromMap(const Json& payload);
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override { return std::string(kType) + ":" + id_; }
  Task<void> execute(ReplayContext context) const override;
  const std::string& id() const { return id_; }
  std::optional<std::int64_t> gardenId() const { return gardenId_; }

 private:
  std::string id_;
  std::optional<std::int64_t> gardenId_;
};

class PendingSaveBedConfigOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "saveBedConfig";
  PendingSaveBedConfigOperation(std::int64_t layerId, std::optional<std::int64_t> gardenId, std::optional<Json> config)
      : layerId_(layerId), gardenId_(gardenId), config_(std::move(config)) {}
  // {"layer_id", "garden_id": any number, truncated; "config": an object, anything else reads as none}
  static PendingOperationPtr fromMap(const Json& payload);
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override { return std::string(kType) + ":" + std::to_string(layerId_); }
  Task<void> execute(ReplayContext context) const override;
  std::int64_t layerId() const { return layerId_; }
  std::optional<std::int64_t> gardenId() const { return gardenId_; }
  const std::optional<Json>& config() const { return config_; }

 private:
  std::int64_t layerId_;
  std::optional<std::int64_t> gardenId_;
  std::optional<Json> config_;
};

// ---- generic records (client, course and kids repositories) ----

class PendingClientUpsertOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "clientUpsert";
  PendingClientUpsertOperation(std::string entity, std::string id) : entity_(std::move(entity)), id_(std::move(id)) {}
  static PendingOperationPtr fromMap(const Json& payload);  // {"entity": text, "id": text}
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override { return std::string(kType) + ":" + entity_ + ":" + id_; }
  Task<void> execute(ReplayContext context) const override;
  const std::string& entity() const { return entity_; }
  const std::string& id() const { return id_; }

 private:
  std::string entity_;
  std::string id_;
};

class PendingClientDeleteOperation final : public PendingOperation {
 public:
  static constexpr const char* kType = "clientDelete";
  PendingClientDeleteOperation(std::string entity, std::string id) : entity_(std::move(entity)), id_(std::move(id)) {}
  static PendingOperationPtr fromMap(const Json& payload);  // {"entity": text, "id": text}
  std::string type() const override { return kType; }
  Json toMap() const override;
  std::optional<std::string> key() const override { return std::string(kType) + ":" + entity_ + ":" + id_; }
  Task<void> execute(ReplayContext context) const override;
  const std::string& entity() const { return entity_; }
  const std::string& id() const { return id_; }

 private:
  std::string entity_;
  std::string id_;
};

// ---- how the outbox judges an error ----

// A fault of this device, not of the write: the local database failed (an SQLite or local
// database error, "database is locked" included), or the write waits for a sign-in ("no
// signed-in user"), for another row's server id ("no server id yet") or for its repository to
// be registered ("no replay target yet"). It costs no attempt.
bool isOutboxLocalFault(std::string_view text);
bool isOutboxLocalFault(const std::exception_ptr& error);
// The backend is unreachable or overloaded (a temporary backend failure, or "Connectivity
// lost"): costs no attempt and makes the replayer back off.
bool isOutboxBackendOutage(std::string_view text);

}  // namespace grv
