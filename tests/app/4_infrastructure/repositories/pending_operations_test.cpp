// Pending operations: each kind's payload, key and decoding, and how a replay's answer becomes
// the outbox's outcome (done, retry, drop).
#include "app/4_infrastructure/repositories/pending_operations.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <set>

#include "app/3_domain/core/failures/data_exceptions.h"
#include "app/3_domain/repositories/bed_planner_repository.h"
#include "app/3_domain/repositories/client_record_replay.h"
#include "app/3_domain/repositories/relate_highscore_repository.h"
#include "json_text_support.h"
#include "outbox_support.h"
#include "platform/backend/backend_error.h"
#include "platform/di/service_locator.h"
#include "platform/sqlite/database.h"

namespace grv {
namespace {

using outboxtest::ScriptedGardenRepository;
using outboxtest::SettableUser;

Plant outboxApple() { return Plant::fromMap(Plant(7, "Apple", "Malus domestica").toMap()).value(); }

Garden outboxGarden(std::int64_t id) {
  Garden g;
  g.id = id;
  g.name = "Food forest";
  return g;
}

GardenPlant outboxGardenPlant(std::int64_t id) {
  GardenPlant p;
  p.id = id;
  p.gardenId = 5;
  p.plant = PlantRef(outboxApple());
  p.variant = "Boskoop";
  p.addedOn = DateTime::utc(2024, 3, 1, 10, 0);
  return p;
}

Note outboxNote() {
  Note n;
  n.id = "local-1";
  n.userId = "u1";
  n.title = "Pruned";
  n.note = "the apple";
  n.createdAt = DateTime::utc(2024, 3, 1, 9, 0);
  n.lastModified = DateTime::utc(2024, 3, 2, 9, 0);
  n.pinned = true;
  n.notebookId = "3";
  n.gardenId = "5";
  n.gardenPlantId = "-7";
  n.plantId = "7";
  n.animalId = "11";
  n.gardenanimalId = "12";
  return n;
}

NotePhotoUpload outboxPhoto() {
  NotePhotoUpload p;
  p.photoId = "photo-1";
  p.noteId = "note-1";
  p.userId = "u1";
  p.localFilePath = "/tmp/a.jpg";
  p.subtitle = "Blossom";
  p.kind = NotePhotoKind::screenshot;
  return p;
}

// The replay's outcome as text: "done", "drop: <message>", "retry: <message>" or "error: <what>".
std::string outcomeOf(const PendingOperation& op, ReplayContext context) {
  try {
    outboxtest::finish(op.execute(context));
    return "done";
  } catch (const OutboxDropException& e) {
    return "drop: " + e.message();
  } catch (const OutboxRetryException& e) {
    return "retry: " + e.message();
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
}

std::string retryCause(const PendingOperation& op, ReplayContext context) {
  try {
    outboxtest::finish(op.execute(context));
  } catch (const OutboxOutcomeException& e) {
    return e.cause().value_or("");
  }
  return "";
}

TEST(PendingOperations, EachKindReadsBackItsPayloadAndHasItsKey) {
  struct Case {
    PendingOperationPtr op;
    std::optional<std::string> key;
  };
  Json planting = J(R"({"id": "bp-1", "garden_id": 5, "rows": [1, 2]})");
  const std::vector<Case> cases = {
      {std::make_shared<PendingCreateGardenOperation>(outboxGarden(5)), std::nullopt},
      {std::make_shared<PendingUpdateGardenOperation>(outboxGarden(5)), "updateGarden:5"},
      {std::make_shared<PendingAddGardenPlantOperation>(outboxGardenPlant(-3)), std::nullopt},
      {std::make_shared<PendingEditGardenPlantOperation>(42), "editGardenPlant:42"},
      {std::make_shared<PendingRemoveGardenOperation>(5), "removeGarden:5"},
      {std::make_shared<PendingRemoveGardenPlantOperation>(-4), "removeGardenPlant:-4"},
      {std::make_shared<PendingUpdateHighscoreOperation>(120, "memory", DateTime::utc(2024, 3, 1)), "updateHighscore:memory"},
      {std::make_shared<PendingUpdateHighscoreOperation>(9, std::nullopt, DateTime::utc(2024, 3, 1)), "updateHighscore:"},
      {std::make_shared<PendingAddNoteOperation>(outboxNote()), "addNote:local-1"},
      {std::make_shared<PendingUpdateNoteOperation>(outboxNote()), "updateNote:local-1"},
      {std::make_shared<PendingDeleteNoteOperation>("n-9"), "deleteNote:n-9"},
      {std::make_shared<PendingAddNotePhotoOperation>(outboxPhoto()), std::nullopt},
      {std::make_shared<PendingUpsertBedPlantingOperation>(planting), "upsertBedPlanting:bp-1"},
      {std::make_shared<PendingDeleteBedPlantingOperation>("bp-1", 5), "deleteBedPlanting:bp-1"},
      {std::make_shared<PendingSaveBedConfigOperation>(8, 5, J(R"({"beds": 2})")), "saveBedConfig:8"},
      {std::make_shared<PendingClientUpsertOperation>("course", "c-1"), "clientUpsert:course:c-1"},
      {std::make_shared<PendingClientDeleteOperation>("kids", "k-1"), "clientDelete:kids:k-1"},
  };
  std::set<std::string> types;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op->type());
    types.insert(c.op->type());
    const Json payload = parseJson(toJsonText(c.op->toMap())).value();  // as stored and read back
    auto back = PendingOperationCodec::fromMap(c.op->type(), payload);
    EXPECT_EQ(back->type(), c.op->type());
    EXPECT_EQ(back->toMap(), c.op->toMap());
    EXPECT_EQ(back->key(), c.key);
    if (c.key) {
      EXPECT_EQ(PendingOperationCodec::dedupKey(*back), *c.key);
    } else {
      EXPECT_TRUE(PendingOperationCodec::dedupKey(*back).starts_with(c.op->type() + ":"));
    }
  }
  EXPECT_EQ(types, std::set<std::string>(PendingOperationCodec::typeNames().begin(),
                                         PendingOperationCodec::typeNames().end()));
  EXPECT_EQ(PendingOperationCodec::typeNames().size(), 16u);
}

TEST(PendingOperations, PayloadsKeepWhatReplaysNeed) {
  // A note keeps its links; a link that is no whole number does not travel.
  Note note = outboxNote();
  auto back = std::dynamic_pointer_cast<const PendingAddNoteOperation>(
      PendingOperationCodec::fromMap("addNote", PendingAddNoteOperation(note).toMap()));
  EXPECT_EQ(back->note(), note);
  EXPECT_EQ(keysOf(PendingAddNoteOperation(note).toMap()),
            (std::vector<std::string>{"user_id", "title", "note", "pinned", "is_public", "story_shared_at",
                                      "notebook_id", "garden_id", "gardenPlant_id", "plant_id", "animal_id",
                                      "gardenanimal_id", "last_modified", "id", "created_at"}));
  note.notebookId = "not-a-number";
  note.storySharedAt = DateTime::utc(2024, 3, 3);
  const Json sent = PendingAddNoteOperation(note).toMap();
  EXPECT_TRUE(sent["notebook_id"].is_null());
  EXPECT_EQ(sent["is_public"], true);  // shared as a story

  // Lenient readings: any number for bed ids, a config that is no object is none, a photo
  // without kind is a photo.
  auto config = std::dynamic_pointer_cast<const PendingSaveBedConfigOperation>(
      PendingOperationCodec::fromMap("saveBedConfig", J(R"({"layer_id": 8.9, "garden_id": 5, "config": "[1]"})")));
  EXPECT_EQ(config->layerId(), 8);
  EXPECT_FALSE(config->config());
  auto removed = std::dynamic_pointer_cast<const PendingDeleteBedPlantingOperation>(
      PendingOperationCodec::fromMap("deleteBedPlanting", J(R"({"id": "bp", "garden_id": 12.7})")));
  EXPECT_EQ(removed->gardenId(), 12);
  auto photo = std::dynamic_pointer_cast<const PendingAddNotePhotoOperation>(PendingOperationCodec::fromMap(
      "addNotePhoto", J(R"({"photoId": "p", "noteId": "n", "userId": "u", "localFilePath": "/f"})")));
  EXPECT_EQ(photo->photo().kind, NotePhotoKind::photo);
}

TEST(PendingOperations, UnknownTypesAndMalformedPayloadsFailWithAClearError) {
  struct Case {
    const char* type;
    const char* payload;
    const char* error;
  };
  const Case cases[] = {
      {"createGardenV2", "{}", "Unknown pending op type: createGardenV2"},
      {"editGardenPlant", "{}", "editGardenPlant: \"gardenPlantId\" is required (integer)"},
      {"removeGarden", R"({"gardenId": "5"})", "removeGarden: \"gardenId\" should be integer but is text"},
      {"updateHighscore", R"({"points": 1, "earnedAt": "yesterday"})", "updateHighscore: \"earnedAt\" is no date: yesterday"},
      {"addNote", R"({"id": "n", "user_id": "u"})", "addNote: \"created_at\" is required (text)"},
      {"clientUpsert", R"({"entity": "course"})", "clientUpsert: \"id\" is required (text)"},
      {"createGarden", "[]", "createGarden: the record should be map but is list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    try {
      PendingOperationCodec::fromMap(c.type, J(c.payload));
      ADD_FAILURE() << "decoded";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

struct ReplayFixture {
  ServiceLocator locator;
  std::shared_ptr<ScriptedGardenRepository> gardens = std::make_shared<ScriptedGardenRepository>();
  ReplayFixture() { locator.registerSingleton<GardenRepository>(gardens); }
  ReplayContext context(std::optional<std::string> queuedBy = "u1") { return ReplayContext{&locator, queuedBy}; }
};

TEST(PendingOperations, GardenFailuresBecomeOutcomes) {
  struct Case {
    std::optional<DBFailure> failure;
    const char* outcome;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "done"},
      {DBFailure::notFound("gone"), "drop: Target row not found remotely: gone"},
      {DBFailure::notFound(), "drop: Target row not found remotely: "},
      {DBFailure::noInternet(), "retry: Connectivity lost during replay"},
      {DBFailure::ruleDenied("SURVIVAL_GARDEN_FULL"), "drop: Rule denied: SURVIVAL_GARDEN_FULL"},
      {DBFailure::insufficientPermissions(), "drop: RLS denied"},
      {DBFailure::unexpected(), "retry: Unexpected"},
      {DBFailure::insert(), "retry: Insert"},
      {DBFailure::noUser(), "retry: NoUser"},
  };
  const std::vector<PendingOperationPtr> ops = {
      std::make_shared<PendingCreateGardenOperation>(outboxGarden(5)),
      std::make_shared<PendingUpdateGardenOperation>(outboxGarden(5)),
      std::make_shared<PendingAddGardenPlantOperation>(outboxGardenPlant(-3)),
      std::make_shared<PendingEditGardenPlantOperation>(42),
      std::make_shared<PendingRemoveGardenOperation>(5),
      std::make_shared<PendingRemoveGardenPlantOperation>(9),
  };
  for (const auto& op : ops) {
    for (const auto& c : cases) {
      SCOPED_TRACE(op->type() + " -> " + c.outcome);
      ReplayFixture f;
      f.gardens->failure = [&](const std::string&) { return c.failure; };
      EXPECT_EQ(outcomeOf(*op, f.context()), c.outcome);
      // A replay never asks the repository to queue again.
      for (bool queued : f.gardens->queueFlags) EXPECT_FALSE(queued);
    }
  }
}

TEST(PendingOperations, AnEditSendsTheCurrentLocalStateOfItsGardenPlant) {
  ReplayFixture f;
  f.gardens->localPlant = [](std::int64_t id) -> std::optional<GardenPlant> {
    if (id == 1) return std::nullopt;
    GardenPlant p = outboxGardenPlant(id == -2 ? 130 : id);  // -2 was remapped to its server id
    if (id == -3) p.id = -3;
    return p;
  };
  EXPECT_EQ(outcomeOf(PendingEditGardenPlantOperation(1), f.context()), "drop: editGardenPlant: local row 1 no longer exists");
  EXPECT_EQ(outcomeOf(PendingEditGardenPlantOperation(-3), f.context()), "retry: editGardenPlant: row -3 has no server id yet");
  EXPECT_EQ(outcomeOf(PendingEditGardenPlantOperation(-2), f.context()), "done");
  EXPECT_EQ(f.gardens->calls.back(), "editGardenPlant:130");
}

class FakeHighscores final : public RelateHighscoreRepository {
 public:
  std::vector<std::string> stored;
  bool answer = true;
  void updateRelateHighscore(std::string userId, std::int64_t points, std::optional<std::string> game, bool queue,
                             Completion<bool> done) override {
    stored.push_back(userId + ":" + std::to_string(points) + ":" + game.value_or("-") + (queue ? ":queue" : ""));
    done(answer);
  }
};

TEST(PendingOperations, AHighscoreCreditsTheUserWhoPlayedIt) {
  ReplayFixture f;
  auto user = std::make_shared<SettableUser>("");
  auto scores = std::make_shared<FakeHighscores>();
  f.locator.registerSingleton<CurrentUserId>(user);
  f.locator.registerSingleton<RelateHighscoreRepository>(scores);
  const PendingUpdateHighscoreOperation op(120, "memory", DateTime::utc(2024, 3, 1));

  EXPECT_EQ(outcomeOf(op, f.context("u1")), "retry: no signed-in user — highscore waits for the next sign-in");
  user->set("u2");
  EXPECT_TRUE(outcomeOf(op, f.context("u1")).starts_with("retry: no signed-in user of this score"));
  EXPECT_TRUE(isOutboxLocalFault(outcomeOf(op, f.context("u1"))));
  user->set("u1");
  EXPECT_EQ(outcomeOf(op, f.context("u1")), "done");
  EXPECT_EQ(outcomeOf(op, f.context(std::nullopt)), "done");  // queued while signed out: whoever signs in
  EXPECT_EQ(scores->stored, (std::vector<std::string>{"u1:120:memory", "u1:120:memory"}));
  scores->answer = false;
  EXPECT_EQ(outcomeOf(op, f.context("u1")), "retry: updateHighscore returned false");
}

class FakeNotes final : public NoteRepository, public NoteGardenPlantLinks {
 public:
  std::vector<Note> sent;
  std::optional<content::Failure> failure;
  std::optional<std::string> currentLink;
  bool plantExists = false;
  void addNote(Note note, bool, Completion<Result<Note, content::Failure>> done) override {
    sent.push_back(note);
    if (failure) return done(std::unexpected(*failure));
    done(note);
  }
  void updateNote(Note note, bool, Completion<Result<void, content::Failure>> done) override {
    sent.push_back(note);
    if (failure) return done(std::unexpected(*failure));
    done({});
  }
  void deleteNote(std::string, bool, Completion<Result<void, content::Failure>> done) override {
    if (failure) return done(std::unexpected(*failure));
    done({});
  }
  void addNotePhoto(NotePhotoUpload, bool, Completion<Result<void, content::Failure>> done) override {
    if (failure) return done(std::unexpected(*failure));
    done({});
  }
  void getNotes(NotesFilter, Completion<Result<std::vector<Note>, content::Failure>> done) override { done(sent); }
  void getCachedNotes(NotesFilter, Completion<Result<std::vector<Note>, content::Failure>> done) override {
    done(sent);
  }
  void updateNoteTask(NoteTask task, Completion<Result<NoteTask, content::Failure>> done) override { done(task); }
  void addNotePhotoWithMeta(std::string, std::string, std::optional<std::string>,
                            Completion<Result<NotePhoto, content::Failure>> done) override {
    done(NotePhoto{});
  }
  void deleteNotePhoto(std::string, Completion<Result<void, content::Failure>> done) override { done({}); }
  void currentGardenPlantLink(std::string, Completion<std::optional<std::string>> done) override { done(currentLink); }
  void hasLocalGardenPlant(std::int64_t, Completion<bool> done) override { done(plantExists); }
};

TEST(PendingOperations, ANoteLinkingATemporaryGardenPlantIsSentWithItsLiveLink) {
  struct Case {
    const char* name;
    std::optional<std::string> currentLink;
    bool plantExists;
    const char* outcome;
    std::optional<std::string> sentLink;
  };
  const Case cases[] = {
      {"the plant got its server id", "130", true, "done", "130"},
      {"no current link, the plant is gone", std::nullopt, false, "done", std::nullopt},
      {"the plant still waits for its server id", "-7", true, "retry: addNote: garden plant -7 has no server id yet",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayFixture f;
    auto notes = std::make_shared<FakeNotes>();
    notes->currentLink = c.currentLink;
    notes->plantExists = c.plantExists;
    f.locator.registerSingleton<NoteRepository>(notes);
    f.locator.registerSingleton<NoteGardenPlantLinks>(notes);
    EXPECT_EQ(outcomeOf(PendingAddNoteOperation(outboxNote()), f.context()), c.outcome);
    if (std::string(c.outcome) == "done") {
      ASSERT_EQ(notes->sent.size(), 1u);
      EXPECT_EQ(notes->sent[0].gardenPlantId, c.sentLink);
      EXPECT_EQ(notes->sent[0].notebookId, "3");
    } else {
      EXPECT_TRUE(notes->sent.empty());
    }
  }
}

TEST(PendingOperations, NoteAndPhotoFailuresBecomeOutcomes) {
  struct Case {
    content::Failure failure;
    const char* outcome;
  };
  const Case cases[] = {
      {content::Failure::server("duplicate key value violates unique constraint"),
       "drop: Note op already applied remotely: duplicate key value violates unique constraint"},
      {content::Failure::server("BackendException(message: x, statusCode: 409, code: 23505)"),
       "drop: Note op already applied remotely: BackendException(message: x, statusCode: 409, code: 23505)"},
      {content::Failure::server("Offline during outbox replay"), "retry: Note server failure: Offline during outbox replay"},
      {content::Failure::cache("disk full"), "retry: NoteCacheFailure: disk full"},
      {content::Failure::permission("not yours"), "retry: NotePermissionFailure: not yours"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    ReplayFixture f;
    auto notes = std::make_shared<FakeNotes>();
    notes->failure = c.failure;
    f.locator.registerSingleton<NoteRepository>(notes);
    EXPECT_EQ(outcomeOf(PendingDeleteNoteOperation("n-1"), f.context()), c.outcome);
    EXPECT_EQ(retryCause(PendingDeleteNoteOperation("n-1"), f.context()), c.failure.toString());
  }
  ReplayFixture f;
  auto notes = std::make_shared<FakeNotes>();
  f.locator.registerSingleton<NoteRepository>(notes);
  notes->failure = content::Failure::photoQuota("1 GB used");
  EXPECT_EQ(outcomeOf(PendingAddNotePhotoOperation(outboxPhoto()), f.context()), "drop: Garden photo storage full");
  notes->failure = content::Failure::server("timeout");
  EXPECT_EQ(outcomeOf(PendingAddNotePhotoOperation(outboxPhoto()), f.context()), "retry: Note server failure: timeout");
}

class FakeBedPlanner final : public BedPlannerRepository {
 public:
  std::exception_ptr error;
  void remoteUpsertPlanting(Json, Completion<std::exception_ptr> done) override { done(error); }
  void remoteDeletePlanting(std::string, std::optional<std::int64_t>, Completion<std::exception_ptr> done) override {
    done(error);
  }
  void remoteSaveBedConfig(std::int64_t, std::optional<Json>, Completion<std::exception_ptr> done) override {
    done(error);
  }
};

TEST(PendingOperations, BedPlannerErrorsDropOnlyPermanentRefusals) {
  struct Case {
    std::exception_ptr error;
    const char* outcome;
  };
  auto db = [](const char* code) {
    return std::make_exception_ptr(BackendException::service(400, code, "refused"));
  };
  const Case cases[] = {
      {nullptr, "done"},
      {db("42501"), "drop: saveBedConfig 8 rejected permanently"},
      {db("23503"), "drop: saveBedConfig 8 rejected permanently"},
      {db("23514"), "drop: saveBedConfig 8 rejected permanently"},
      {db("22P02"), "drop: saveBedConfig 8 rejected permanently"},
      {db("23505"), "retry: saveBedConfig 8 failed"},
      {std::make_exception_ptr(BackendException::service(503, "503", "Service Unavailable")), "retry: saveBedConfig 8 failed"},
      {std::make_exception_ptr(std::runtime_error("boom")), "retry: saveBedConfig 8 failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    ReplayFixture f;
    auto beds = std::make_shared<FakeBedPlanner>();
    beds->error = c.error;
    f.locator.registerSingleton<BedPlannerRepository>(beds);
    EXPECT_EQ(outcomeOf(PendingSaveBedConfigOperation(8, 5, std::nullopt), f.context()), c.outcome);
  }
}

class FakeClientRecords final : public ClientRecordReplay {
 public:
  std::exception_ptr error;
  void replayUpsert(std::string, std::string, Completion<std::exception_ptr> done) override { done(error); }
  void replayDelete(std::string, std::string, Completion<std::exception_ptr> done) override { done(error); }
};

TEST(PendingOperations, KindsWithoutTheirRepositoryWaitWithoutCostAndRecordsPassTheirOwnOutcome) {
  ReplayFixture bare;
  const std::vector<PendingOperationPtr> waiting = {
      std::make_shared<PendingAddNoteOperation>(outboxNote()),
      std::make_shared<PendingAddNotePhotoOperation>(outboxPhoto()),
      std::make_shared<PendingUpdateHighscoreOperation>(1, std::nullopt, DateTime::utc(2024, 1, 1)),
      std::make_shared<PendingUpsertBedPlantingOperation>(J(R"({"id": "bp"})")),
      std::make_shared<PendingClientUpsertOperation>("course", "c-1"),
  };
  for (const auto& op : waiting) {
    SCOPED_TRACE(op->type());
    const std::string outcome = outcomeOf(*op, bare.context());
    EXPECT_TRUE(outcome.starts_with("retry: ")) << outcome;
    EXPECT_TRUE(isOutboxLocalFault(outcome)) << outcome;
  }

  ReplayFixture f;
  auto records = std::make_shared<FakeClientRecords>();
  f.locator.registerSingleton<ClientRecordReplay>(records);
  records->error = std::make_exception_ptr(OutboxDropException("course c-1 no longer exists locally"));
  EXPECT_EQ(outcomeOf(PendingClientUpsertOperation("course", "c-1"), f.context()),
            "drop: course c-1 no longer exists locally");
  records->error = std::make_exception_ptr(OutboxRetryException("course delete: no signed-in user"));
  EXPECT_EQ(outcomeOf(PendingClientDeleteOperation("course", "c-1"), f.context()), "retry: course delete: no signed-in user");
}

TEST(PendingOperations, TheOutboxTellsLocalFaultsAndOutagesFromRealFailures) {
  struct Case {
    const char* text;
    bool local;
    bool outage;
  };
  const Case cases[] = {
      {"OutboxRetryException: no signed-in user — highscore waits for the next sign-in", true, false},
      {"OutboxRetryException: addNote: garden plant -7 has no server id yet", true, false},
      {"database is locked (code 5)", true, false},
      {"OutboxRetryException: Connectivity lost during replay", false, true},
      {"HttpException: Connection refused (GET http://x/rest/v1/gardens)", false, true},
      {"BackendException(message: canceling statement due to statement timeout, statusCode: 500, code: 57014, "
       "details: null, hint: null)",
       false, true},
      {"BackendException(message: Service Unavailable, statusCode: 503, code: 503, details: null, hint: null)", false,
       true},
      {"OutboxRetryException: Unexpected", false, false},
      {"BackendException(message: refused, statusCode: 400, code: 23505, details: null, hint: null)", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isOutboxLocalFault(c.text), c.local);
    EXPECT_EQ(isOutboxBackendOutage(c.text), c.outage);
  }
  EXPECT_TRUE(isOutboxLocalFault(std::make_exception_ptr(sqlite::DbException(sqlite::DbError::engine(2067, "UNIQUE")))));
}

}  // namespace
}  // namespace grv
