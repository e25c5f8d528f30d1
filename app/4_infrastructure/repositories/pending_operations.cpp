#include "app/4_infrastructure/repositories/pending_operations.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "app/3_domain/core/failures/data_exceptions.h"
#include "app/3_domain/core/parse_failure.h"
#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/bed_planner_repository.h"
#include "app/3_domain/repositories/client_record_replay.h"
#include "app/3_domain/repositories/garden_repository.h"
#include "app/3_domain/repositories/relate_highscore_repository.h"
#include "app/4_infrastructure/models/garden_model.h"
#include "app/4_infrastructure/models/garden_plant_model.h"
#include "app/utils/network_error_classifier.h"
#include "platform/async/completer.h"
#include "platform/backend/backend_error.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"
#include "platform/sqlite/database.h"

namespace grv {

namespace {

// ---- reading payloads ----

[[noreturn]] void pendingDecodeFail(const std::string& type, const std::string& what) {
  throw PendingOperationDecodeError(type + ": " + what);
}

template <class T>
std::optional<T> pendingStrict(const std::string& type, const Strict<T>& read) {
  if (!read) pendingDecodeFail(type, ParseFailure::fromKindError(read.error()).message());
  return *read;
}

std::int64_t pendingRequiredInt(const std::string& type, const Json& payload, const char* key) {
  auto value = pendingStrict(type, strictInt(payload, key));
  if (!value) pendingDecodeFail(type, ParseFailure::missing(key, "integer").message());
  return *value;
}

std::string pendingRequiredText(const std::string& type, const Json& payload, const char* key) {
  auto value = pendingStrict(type, strictString(payload, key));
  if (!value) pendingDecodeFail(type, ParseFailure::missing(key, "text").message());
  return *value;
}

std::optional<std::string> pendingOptionalText(const std::string& type, const Json& payload, const char* key) {
  return pendingStrict(type, strictString(payload, key));
}

// Any number, truncated to an integer; none when absent or null.
std::optional<std::int64_t> pendingTruncatedInt(const std::string& type, const Json& payload, const char* key) {
  auto value = pendingStrict(type, strictDouble(payload, key));
  if (!value) return std::nullopt;
  if (const Json* raw = field(payload, key); raw && raw->is_number_integer()) return raw->get<std::int64_t>();
  auto whole = truncateToInt64(*value);
  if (!whole) pendingDecodeFail(type, "\"" + std::string(key) + "\" is no number an integer can hold");
  return whole;
}

DateTime pendingRequiredTime(const std::string& type, const Json& payload, const char* key) {
  const std::string text = pendingRequiredText(type, payload, key);
  auto time = DateTime::parse(text);
  if (!time) pendingDecodeFail(type, "\"" + std::string(key) + "\" is no date: " + text);
  return *time;
}

std::string pendingIso(const DateTime& t) { return t.toUtc().toIso8601String(); }

// A link id read as an integer: a whole number written in decimal, else none.
std::optional<std::int64_t> pendingWholeNumber(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  std::int64_t value = 0;
  const char* first = text->data();
  const char* last = first + text->size();
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) return std::nullopt;
  return value;
}

// Any JSON value as the text of a link; null and absent give none.
std::optional<std::string> pendingLinkText(const Json& payload, const char* key) {
  const Json* value = field(payload, key);
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  return toJsonText(*value);
}

// ---- replaying ----

// A task cannot carry an exception_ptr as its value; the answer of a write that reports its
// error (none: done) travels in this.
class CarriedError {
 public:
  explicit CarriedError(std::exception_ptr error) : error(std::move(error)) {}
  std::exception_ptr error;
};

Task<CarriedError> awaitErrorCallback(std::function<void(std::function<void(std::exception_ptr)>)> start) {
  Completer<CarriedError> result;
  start([result](std::exception_ptr error) mutable { result.complete(CarriedError(std::move(error))); });
  co_return co_await result.future();
}

template <class T>
std::shared_ptr<T> replayTarget(const ReplayContext& context, const std::string& type, const char* name) {
  if (context.locator && context.locator->isRegistered<T>()) return context.locator->get<T>();
  throw OutboxRetryException(type + ": no replay target yet (" + name + " is not registered)");
}

// The outcome of a garden write's failure.
[[noreturn]] void throwForGardenFailure(const DBFailure& failure) {
  switch (failure.kind()) {
    case DBFailure::Kind::NotFoundFailure:
      throw OutboxDropException("Target row not found remotely: " + failure.text().value_or(""));
    case DBFailure::Kind::NoInternetFailure:
      throw OutboxRetryException("Connectivity lost during replay");
    case DBFailure::Kind::RuleDeniedFailure:
      throw OutboxDropException("Rule denied: " + failure.text().value_or(""));
    case DBFailure::Kind::InsufficientPermissionsFailure:
      throw OutboxDropException("RLS denied");
    default:
      throw OutboxRetryException(failure.debugLabel());
  }
}

// The change is already on the backend.
bool noteAlreadyDone(const std::string& message) {
  std::string lower = message;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* marker : {"resource already exists", "duplicate", "statuscode: 409", "23505"})
    if (lower.find(marker) != std::string::npos) return true;
  return false;
}

[[noreturn]] void throwForNoteFailure(const content::Failure& failure) {
  if (failure.is(content::Failure::Kind::ServerFailure)) {
    if (noteAlreadyDone(failure.message()))
      throw OutboxDropException("Note op already applied remotely: " + failure.message(), failure);
    throw OutboxRetryException("Note server failure: " + failure.message(), failure);
  }
  throw OutboxRetryException(failure.debugLabel() + ": " + failure.message(), failure);
}

// A bed planner error: a backend refusal that no retry can cure drops the write.
[[noreturn]] void throwForBedError(const std::exception_ptr& error, const std::string& label) {
  bool permanent = false;
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    const std::string code = e.code().value_or("");
    permanent = e.kind() == BackendException::Kind::service &&
                (code == "42501" || code == "23503" || code == "23514" || code == "22P02");
  } catch (...) {
  }
  if (permanent) throw OutboxDropException(label + " rejected permanently", errorText(error));
  throw OutboxRetryException(label + " failed", errorText(error));
}

// A note that links a garden plant by its temporary id: the link it should be sent with.
Task<Note> withLiveGardenPlantLink(ReplayContext context, Note note, std::string label) {
  const auto link = pendingWholeNumber(note.gardenPlantId);
  if (!link || *link >= 0) co_return note;
  auto links = replayTarget<NoteGardenPlantLinks>(context, label, "NoteGardenPlantLinks");
  // The plant may have its server id by now, and the local note the new link.
  std::function<void(std::function<void(std::optional<std::string>)>)> readLink = [links, id = note.id](auto done) {
    links->currentGardenPlantLink(id, std::move(done));
  };
  const std::optional<std::string> current = co_await awaitCallback(std::move(readLink));
  if (auto now = pendingWholeNumber(current); now && *now >= 0) {
    NotePatch relinked;
    relinked.gardenPlantId = current;
    co_return note.copyWith(relinked);
  }
  const std::int64_t temporaryId = *link;
  std::function<void(std::function<void(bool)>)> exists = [links, temporaryId](auto done) {
    links->hasLocalGardenPlant(temporaryId, std::move(done));
  };
  if (co_await awaitCallback(std::move(exists)))
    throw OutboxRetryException(label + ": garden plant " + std::to_string(temporaryId) + " has no server id yet");
  logger().debug(label + ": garden plant " + std::to_string(temporaryId) + " is gone locally; uploading note " +
                 note.id + " without the plant link");
  NotePatch unlinked;
  unlinked.clearGardenPlantId = true;
  co_return note.copyWith(unlinked);
}

Json pendingIdPayload(const char* key, std::int64_t id) {
  Json map = Json::object();
  map[key] = id;
  return map;
}

}  // namespace

// ---- how the outbox judges an error ----

bool isOutboxLocalFault(std::string_view text) {
  for (const char* marker : {"SqliteException", "DbException", "database is locked", "no signed-in user",
                             "no server id yet", "no replay target yet"})
    if (text.find(marker) != std::string_view::npos) return true;
  return false;
}

bool isOutboxLocalFault(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const sqlite::DbException&) {
    return true;
  } catch (...) {
  }
  return isOutboxLocalFault(errorText(error));
}

bool isOutboxBackendOutage(std::string_view text) {
  return isTemporaryBackendFailure(text) || text.find("Connectivity lost") != std::string_view::npos;
}

// ---- codec ----

namespace {
struct PendingKind {
  const char* type;
  PendingOperationPtr (*decode)(const Json&);
};

const std::vector<PendingKind>& pendingKinds() {
  static const std::vector<PendingKind> kinds = {
      {PendingCreateGardenOperation::kType, &PendingCreateGardenOperation::fromMap},
      {PendingUpdateGardenOperation::kType, &PendingUpdateGardenOperation::fromMap},
      {PendingAddGardenPlantOperation::kType, &PendingAddGardenPlantOperation::fromMap},
      {PendingEditGardenPlantOperation::kType, &PendingEditGardenPlantOperation::fromMap},
      {PendingRemoveGardenOperation::kType, &PendingRemoveGardenOperation::fromMap},
      {PendingRemoveGardenPlantOperation::kType, &PendingRemoveGardenPlantOperation::fromMap},
      {PendingUpdateHighscoreOperation::kType, &PendingUpdateHighscoreOperation::fromMap},
      {PendingAddNoteOperation::kType, &PendingAddNoteOperation::fromMap},
      {PendingUpdateNoteOperation::kType, &PendingUpdateNoteOperation::fromMap},
      {PendingDeleteNoteOperation::kType, &PendingDeleteNoteOperation::fromMap},
      {PendingAddNotePhotoOperation::kType, &PendingAddNotePhotoOperation::fromMap},
      {PendingUpsertBedPlantingOperation::kType, &PendingUpsertBedPlantingOperation::fromMap},
      {PendingDeleteBedPlantingOperation::kType, &PendingDeleteBedPlantingOperation::fromMap},
      {PendingSaveBedConfigOperation::kType, &PendingSaveBedConfigOperation::fromMap},
      {PendingClientUpsertOperation::kType, &PendingClientUpsertOperation::fromMap},
      {PendingClientDeleteOperation::kType, &PendingClientDeleteOperation::fromMap},
  };
  return kinds;
}
}  // namespace

PendingOperationPtr PendingOperationCodec::fromMap(const std::string& type, const Json& payload) {
  for (const auto& kind : pendingKinds()) {
    if (type != kind.type) continue;
    if (!payload.is_object()) pendingDecodeFail(type, ParseFailure::notAMap(payload).message());
    return kind.decode(payload);
  }
  throw std::invalid_argument("Unknown pending op type: " + type);
}

std::string PendingOperationCodec::dedupKey(const PendingOperation& operation) {
  if (auto key = operation.key()) return *key;
  return operation.type() + ":" + std::to_string(DateTime::now().microsecondsSinceEpoch());
}

const std::vector<std::string>& PendingOperationCodec::typeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& kind : pendingKinds()) out.emplace_back(kind.type);
    return out;
  }();
  return names;
}

// ---- gardens ----

PendingOperationPtr PendingCreateGardenOperation::fromMap(const Json& payload) {
  auto model = GardenModel::fromMap(payload);
  if (!model) pendingDecodeFail(kType, model.error().message());
  return std::make_shared<PendingCreateGardenOperation>(model->toEntity({}));
}

Json PendingCreateGardenOperation::toMap() const { return GardenModel::fromEntity(garden_).toMap(); }

Task<void> PendingCreateGardenOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<GardenRepository>(context, kType, "GardenRepository");
  std::function<void(std::function<void(Result<Garden, DBFailure>)>)> call = [repo, garden = garden_](auto done) {
    repo->createGarden(garden, std::move(done));
  };
  const auto result = co_await awaitCallback(std::move(call));
  if (!result) throwForGardenFailure(result.error());
}

PendingOperationPtr PendingUpdateGardenOperation::fromMap(const Json& payload) {
  auto model = GardenModel::fromMap(payload);
  if (!model) pendingDecodeFail(kType, model.error().message());
  return std::make_shared<PendingUpdateGardenOperation>(model->toEntity({}));
}

Json PendingUpdateGardenOperation::toMap() const { return GardenModel::fromEntity(garden_).toMap(); }

std::optional<std::string> PendingUpdateGardenOperation::key() const {
  return std::string(kType) + ":" + (garden_.id ? std::to_string(*garden_.id) : std::string());
}

Task<void> PendingUpdateGardenOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<GardenRepository>(context, kType, "GardenRepository");
  std::function<void(std::function<void(Result<Garden, DBFailure>)>)> call = [repo, garden = garden_](auto done) {
    repo->updateGarden(garden, std::move(done));
  };
  const auto result = co_await awaitCallback(std::move(call));
  if (!result) throwForGardenFailure(result.error());
}

PendingOperationPtr PendingAddGardenPlantOperation::fromMap(const Json& payload) {
  auto model = GardenPlantModel::fromMap(payload);
  if (!model) pendingDecodeFail(kType, model.error().message());
  return std::make_shared<PendingAddGardenPlantOperation>(model->toEntity());
}

Json PendingAddGardenPlantOperation::toMap() const { return GardenPlantModel::fromEntity(gardenPlant_).toMap(); }

Task<void> PendingAddGardenPlantOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<GardenRepository>(context, kType, "GardenRepository");
  std::function<void(std::function<void(Result<GardenPlant, DBFailure>)>)> call =
      [repo, gardenPlant = gardenPlant_](auto done) { repo->addGardenPlant(gardenPlant, std::move(done)); };
  const auto result = co_await awaitCallback(std::move(call));
  if (!result) throwForGardenFailure(result.error());
}

PendingOperationPtr PendingEditGardenPlantOperation::fromMap(const Json& payload) {
  return std::make_shared<PendingEditGardenPlantOperation>(pendingRequiredInt(kType, payload, "gardenPlantId"));
}

Json PendingEditGardenPlantOperation::toMap() const { return pendingIdPayload("gardenPlantId", gardenPlantId_); }

std::optional<std::string> PendingEditGardenPlantOperation::key() const {
  return std::string(kType) + ":" + std::to_string(gardenPlantId_);
}

Task<void> PendingEditGardenPlantOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<GardenRepository>(context, kType, "GardenRepository");
  const std::int64_t id = gardenPlantId_;
  std::function<void(std::function<void(std::optional<GardenPlant>)>)> read = [repo, id](auto done) {
    repo->readGardenPlantLocal(id, std::move(done));
  };
  const std::optional<GardenPlant> local = co_await awaitCallback(std::move(read));
  if (!local) throw OutboxDropException(std::string(kType) + ": local row " + std::to_string(id) + " no longer exists");
  if (const std::int64_t localId = local->id.value_or(id); localId < 0)
    throw OutboxRetryException(std::string(kType) + ": row " + std::to_string(localId) + " has no server id yet");
  std::function<void(std::function<void(Result<GardenPlant, DBFailure>)>)> edit = [repo, gardenPlant = *local](auto done) {
    repo->editGardenPlant(gardenPlant, false, std::move(done));
  };
  const auto result = co_await awaitCallback(std::move(edit));
  if (!result) throwForGardenFailure(result.error());
}

PendingOperationPtr PendingRemoveGardenOperation::fromMap(const Json& payload) {
  return std::make_shared<PendingRemoveGardenOperation>(pendingRequiredInt(kType, payload, "gardenId"));
}

Json PendingRemoveGardenOperation::toMap() const { return pendingIdPayload("gardenId", gardenId_); }

std::optional<std::string> PendingRemoveGardenOperation::key() const {
  return std::string(kType) + ":" + std::to_string(gardenId_);
}

Task<void> PendingRemoveGardenOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<GardenRepository>(context, kType, "GardenRepository");
  std::function<void(std::function<void(Result<void, DBFailure>)>)> call = [repo, id = gardenId_](auto done) {
    repo->removeGarden(id, false, std::move(done));
  };
  const auto result = co_await awaitCallback(std::move(call));
  if (!result) throwForGardenFailure(result.error());
}

PendingOperationPtr PendingRemoveGardenPlantOperation::fromMap(const Json& payload) {
  return std::make_shared<PendingRemoveGardenPlantOperation>(pendingRequiredInt(kType, payload, "gardenPlantId"));
}

Json PendingRemoveGardenPlantOperation::toMap() const { return pendingIdPayload("gardenPlantId", gardenPlantId_); }

std::optional<std::string> PendingRemoveGardenPlantOperation::key() const {
  return std::string(kType) + ":" + std::to_string(gardenPlantId_);
}

Task<void> PendingRemoveGardenPlantOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<GardenRepository>(context, kType, "GardenRepository");
  std::function<void(std::function<void(Result<void, DBFailure>)>)> call = [repo, id = gardenPlantId_](auto done) {
    repo->removeGardenPlant(id, false, std::move(done));
  };
  const auto result = co_await awaitCallback(std::move(call));
  if (!result) throwForGardenFailure(result.error());
}

// ---- high scores ----

PendingOperationPtr PendingUpdateHighscoreOperation::fromMap(const Json& payload) {
  return std::make_shared<PendingUpdateHighscoreOperation>(pendingRequiredInt(kType, payload, "points"),
                                                           pendingOptionalText(kType, payload, "gameType"),
                                                           pendingRequiredTime(kType, payload, "earnedAt"));
}

Json PendingUpdateHighscoreOperation::toMap() const {
  Json map = Json::object();
  map["points"] = points_;
  map["gameType"] = gameType_ ? Json(*gameType_) : Json(nullptr);
  map["earnedAt"] = pendingIso(earnedAt_);
  return map;
}

std::optional<std::string> PendingUpdateHighscoreOperation::key() const {
  return std::string(kType) + ":" + gameType_.value_or("");
}

Task<void> PendingUpdateHighscoreOperation::execute(ReplayContext context) const {
  const std::string signedIn = context.locator && context.locator->isRegistered<CurrentUserId>()
                                   ? context.locator->get<CurrentUserId>()->currentUserId()
                                   : std::string();
  if (signedIn.empty()) throw OutboxRetryException("no signed-in user — highscore waits for the next sign-in");
  // The score belongs to whoever played it: it waits while someone else is signed in.
  if (context.queuedBy && *context.queuedBy != signedIn)
    throw OutboxRetryException("no signed-in user of this score — highscore waits for its player's next sign-in");
  auto repo = replayTarget<RelateHighscoreRepository>(context, kType, "RelateHighscoreRepository");
  std::function<void(std::function<void(bool)>)> call = [repo, user = signedIn, points = points_,
                                                         game = gameType_](auto done) {
    repo->updateRelateHighscore(user, points, game, false, std::move(done));
  };
  if (!co_await awaitCallback(std::move(call))) throw OutboxRetryException("updateHighscore returned false");
}

// ---- notes ----

Json notePayload(const Note& note) {
  auto link = [](const std::optional<std::string>& id) -> Json {
    if (auto whole = pendingWholeNumber(id)) return *whole;
    return nullptr;
  };
  auto time = [](const std::optional<DateTime>& t) -> Json { return t ? Json(pendingIso(*t)) : Json(nullptr); };
  Json map = Json::object();
  map["user_id"] = note.userId;
  map["title"] = note.title ? Json(*note.title) : Json(nullptr);
  map["note"] = note.note ? Json(*note.note) : Json(nullptr);
  map["pinned"] = note.pinned;
  map["is_public"] = note.isPublic || note.storySharedAt.has_value();
  map["story_shared_at"] = time(note.storySharedAt);
  map["notebook_id"] = link(note.notebookId);
  map["garden_id"] = link(note.gardenId);
  map["gardenPlant_id"] = link(note.gardenPlantId);
  map["plant_id"] = link(note.plantId);
  map["animal_id"] = link(note.animalId);
  map["gardenanimal_id"] = link(note.gardenanimalId);
  map["last_modified"] = time(note.lastModified);
  map["user_id"] = note.userId;  // the owner, set again after the backend form
  map["id"] = note.id;
  map["created_at"] = pendingIso(note.createdAt);
  return map;
}

Note noteFromPayload(const std::string& type, const Json& payload) {
  Note note;
  note.id = pendingRequiredText(type, payload, "id");
  note.userId = pendingRequiredText(type, payload, "user_id");
  note.createdAt = pendingRequiredTime(type, payload, "created_at");
  note.title = pendingOptionalText(type, payload, "title");
  note.note = pendingOptionalText(type, payload, "note");
  if (const Json* modified = field(payload, "last_modified"); modified && !modified->is_null())
    note.lastModified = pendingRequiredTime(type, payload, "last_modified");
  note.pinned = pendingStrict(type, strictBool(payload, "pinned")).value_or(false);
  note.isPublic = pendingStrict(type, strictBool(payload, "is_public")).value_or(false);
  if (const Json* shared = field(payload, "story_shared_at"); shared && shared->is_string())
    note.storySharedAt = DateTime::parse(shared->get<std::string>());  // unreadable: not shared
  note.notebookId = pendingLinkText(payload, "notebook_id");
  note.gardenId = pendingLinkText(payload, "garden_id");
  note.gardenPlantId = pendingLinkText(payload, "gardenPlant_id");
  note.plantId = pendingLinkText(payload, "plant_id");
  note.animalId = pendingLinkText(payload, "animal_id");
  note.gardenanimalId = pendingLinkText(payload, "gardenanimal_id");
  return note;
}

PendingOperationPtr PendingAddNoteOperation::fromMap(const Json& payload) {
  return std::make_shared<PendingAddNoteOperation>(noteFromPayload(kType, payload));
}

Task<void> PendingAddNoteOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<NoteRepository>(context, kType, "NoteRepository");
  Task<Note> linked = withLiveGardenPlantLink(context, note_, kType);  // named: g++ 12 and co_await
  const Note note = co_await std::move(linked);
  std::function<void(std::function<void(Result<Note, content::Failure>)>)> call = [repo, note](auto done) {
    repo->addNote(note, false, std::move(done));
  };
  const auto result = co_await awaitCallback(std::move(call));
  if (!result) throwForNoteFailure(result.error());
}

PendingOperationPtr PendingUpdateNoteOperation::fromMap(const Json& payload) {
  return std::make_shared<PendingUpdateNoteOperation>(noteFromPayload(kType, payload));
}

Task<void> PendingUpdateNoteOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<NoteRepository>(context, kType, "NoteRepository");
  Task<Note> linked = withLiveGardenPlantLink(context, note_, kType);  // named: g++ 12 and co_await
  const Note note = co_await std::move(linked);
  std::function<void(std::function<void(Result<void, content::Failure>)>)> call = [repo, note](auto done) {
    repo->updateNote(note, false, std::move(done));
  };
  const auto result = co_await awaitCallback(std::move(call));
  if (!result) throwForNoteFailure(result.error());
}

PendingOperationPtr PendingDeleteNoteOperation::fromMap(const Json& payload) {
  return std::make_shared<PendingDeleteNoteOperation>(pendingRequiredText(kType, payload, "noteId"));
}

Json PendingDeleteNoteOperation::toMap() const {
  Json map = Json::object();
  map["noteId"] = noteId_;
  return map;
}

Task<void> PendingDeleteNoteOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<NoteRepository>(context, kType, "NoteRepository");
  std::function<void(std::function<void(Result<void, content::Failure>)>)> call = [repo, id = noteId_](auto done) {
    repo->deleteNote(id, false, std::move(done));
  };
  const auto result = co_await awaitCallback(std::move(call));
  if (!result) throwForNoteFailure(result.error());
}

PendingOperationPtr PendingAddNotePhotoOperation::fromMap(const Json& payload) {
  NotePhotoUpload photo;
  photo.photoId = pendingRequiredText(kType, payload, "photoId");
  photo.noteId = pendingRequiredText(kType, payload, "noteId");
  photo.userId = pendingRequiredText(kType, payload, "userId");
  photo.localFilePath = pendingRequiredText(kType, payload, "localFilePath");
  photo.subtitle = pendingOptionalText(kType, payload, "subtitle");
  photo.recommendedFilePath = pendingOptionalText(kType, payload, "recommendedFilePath");
  photo.localOriginalPath = pendingOptionalText(kType, payload, "localOriginalPath");  // absent in older rows
  const Json* kind = field(payload, "kind");
  photo.kind = NotePhotoKindX::fromString(kind && kind->is_string() ? std::optional(kind->get<std::string>()) : std::nullopt);
  return std::make_shared<PendingAddNotePhotoOperation>(std::move(photo));
}

Json PendingAddNotePhotoOperation::toMap() const {
  auto text = [](const std::optional<std::string>& t) { return t ? Json(*t) : Json(nullptr); };
  Json map = Json::object();
  map["photoId"] = photo_.photoId.value_or("");
  map["noteId"] = photo_.noteId;
  map["userId"] = photo_.userId;
  map["localFilePath"] = photo_.localFilePath;
  map["subtitle"] = text(photo_.subtitle);
  map["recommendedFilePath"] = text(photo_.recommendedFilePath);
  map["kind"] = std::string(toName(photo_.kind));
  if (photo_.localOriginalPath) map["localOriginalPath"] = *photo_.localOriginalPath;
  return map;
}

Task<void> PendingAddNotePhotoOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<NoteRepository>(context, kType, "NoteRepository");
  std::function<void(std::function<void(Result<void, content::Failure>)>)> call = [repo, photo = photo_](auto done) {
    repo->addNotePhoto(photo, false, std::move(done));
  };
  const auto result = co_await awaitCallback(std::move(call));
  if (result) co_return;
  if (result.error().is(content::Failure::Kind::PhotoQuotaFailure))
    throw OutboxDropException("Garden photo storage full", result.error());
  throwForNoteFailure(result.error());
}

// ---- bed planner ----

PendingOperationPtr PendingUpsertBedPlantingOperation::fromMap(const Json& payload) {
  return std::make_shared<PendingUpsertBedPlantingOperation>(payload);
}

std::string PendingUpsertBedPlantingOperation::plantingId() const {
  return readString(planting_, "id").value_or("");
}

std::optional<std::string> PendingUpsertBedPlantingOperation::key() const {
  return std::string(kType) + ":" + plantingId();
}

Task<void> PendingUpsertBedPlantingOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<BedPlannerRepository>(context, kType, "BedPlannerRepository");
  const std::string label = std::string(kType) + " " + plantingId();
  std::function<void(std::function<void(std::exception_ptr)>)> call = [repo, planting = planting_](auto done) {
    repo->remoteUpsertPlanting(planting, std::move(done));
  };
  if (auto answer = co_await awaitErrorCallback(std::move(call)); answer.error) throwForBedError(answer.error, label);
}

PendingOperationPtr PendingDeleteBedPlantingOperation::fromMap(const Json& payload) {
  return std::make_shared<PendingDeleteBedPlantingOperation>(pendingRequiredText(kType, payload, "id"),
                                                             pendingTruncatedInt(kType, payload, "garden_id"));
}

Json PendingDeleteBedPlantingOperation::toMap() const {
  Json map = Json::object();
  map["id"] = id_;
  map["garden_id"] = gardenId_ ? Json(*gardenId_) : Json(nullptr);
  return map;
}

Task<void> PendingDeleteBedPlantingOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<BedPlannerRepository>(context, kType, "BedPlannerRepository");
  const std::string label = std::string(kType) + " " + id_;
  std::function<void(std::function<void(std::exception_ptr)>)> call = [repo, id = id_, garden = gardenId_](auto done) {
    repo->remoteDeletePlanting(id, garden, std::move(done));
  };
  if (auto answer = co_await awaitErrorCallback(std::move(call)); answer.error) throwForBedError(answer.error, label);
}

PendingOperationPtr PendingSaveBedConfigOperation::fromMap(const Json& payload) {
  auto layer = pendingTruncatedInt(kType, payload, "layer_id");
  if (!layer) pendingDecodeFail(kType, ParseFailure::missing("layer_id", "number").message());
  std::optional<Json> config;
  if (const Json* c = field(payload, "config"); c && c->is_object()) config = *c;
  return std::make_shared<PendingSaveBedConfigOperation>(*layer, pendingTruncatedInt(kType, payload, "garden_id"),
                                                         std::move(config));
}

Json PendingSaveBedConfigOperation::toMap() const {
  Json map = Json::object();
  map["layer_id"] = layerId_;
  map["garden_id"] = gardenId_ ? Json(*gardenId_) : Json(nullptr);
  map["config"] = config_ ? *config_ : Json(nullptr);
  return map;
}

Task<void> PendingSaveBedConfigOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<BedPlannerRepository>(context, kType, "BedPlannerRepository");
  const std::string label = std::string(kType) + " " + std::to_string(layerId_);
  std::function<void(std::function<void(std::exception_ptr)>)> call = [repo, layer = layerId_, config = config_](auto done) {
    repo->remoteSaveBedConfig(layer, config, std::move(done));
  };
  if (auto answer = co_await awaitErrorCallback(std::move(call)); answer.error) throwForBedError(answer.error, label);
}

// ---- generic records ----

namespace {
Json pendingRecordPayload(const std::string& entity, const std::string& id) {
  Json map = Json::object();
  map["entity"] = entity;
  map["id"] = id;
  return map;
}
}  // namespace

PendingOperationPtr PendingClientUpsertOperation::fromMap(const Json& payload) {
  return std::make_shared<PendingClientUpsertOperation>(pendingRequiredText(kType, payload, "entity"),
                                                        pendingRequiredText(kType, payload, "id"));
}

Json PendingClientUpsertOperation::toMap() const { return pendingRecordPayload(entity_, id_); }

Task<void> PendingClientUpsertOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<ClientRecordReplay>(context, kType, "ClientRecordReplay");
  std::function<void(std::function<void(std::exception_ptr)>)> call = [repo, entity = entity_, id = id_](auto done) {
    repo->replayUpsert(entity, id, std::move(done));
  };
  if (auto answer = co_await awaitErrorCallback(std::move(call)); answer.error) std::rethrow_exception(answer.error);
}

PendingOperationPtr PendingClientDeleteOperation::fromMap(const Json& payload) {
  return std::make_shared<PendingClientDeleteOperation>(pendingRequiredText(kType, payload, "entity"),
                                                        pendingRequiredText(kType, payload, "id"));
}

Json PendingClientDeleteOperation::toMap() const { return pendingRecordPayload(entity_, id_); }

Task<void> PendingClientDeleteOperation::execute(ReplayContext context) const {
  auto repo = replayTarget<ClientRecordReplay>(context, kType, "ClientRecordReplay");
  std::function<void(std::function<void(std::exception_ptr)>)> call = [repo, entity = entity_, id = id_](auto done) {
    repo->replayDelete(entity, id, std::move(done));
  };
  if (auto answer = co_await awaitErrorCallback(std::move(call)); answer.error) std::rethrow_exception(answer.error);
}

}  // namespace grv
