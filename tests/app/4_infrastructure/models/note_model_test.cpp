#include <gtest/gtest.h>

#include "app/4_infrastructure/models/note_model.h"
#include "platform/async/scheduler.h"
#include "platform/json/json.h"

namespace grv {
namespace {

Json noteRow(Json extra = Json::object()) {
  Json row = {{"id", 42}, {"user_id", "u-1"}, {"created_at", "2025-04-01T10:00:00Z"}};
  for (const auto& [k, v] : extra.items()) row[k] = v;
  return row;
}

TEST(NoteModel, WritesTheNoteRowWithLinksAsIntegersOrNull) {
  NoteModel m = NoteModel::fromJson(noteRow()).value();
  m.storySharedAt = DateTime::utc(2025, 4, 2, 8);
  m.gardenId = "";
  m.plantId = "7b1c-uuid";
  m.gardenPlantId = "12";
  const Json row = m.toJson();
  EXPECT_EQ(row["is_public"], true) << "a note shared as a story is public";
  EXPECT_EQ(row["story_shared_at"], "2025-04-02T08:00:00.000Z");
  EXPECT_TRUE(row["garden_id"].is_null());
  EXPECT_TRUE(row["plant_id"].is_null());
  EXPECT_EQ(row["gardenPlant_id"], 12);
  EXPECT_FALSE(row.contains("id"));
  EXPECT_FALSE(row.contains("created_at"));
  EXPECT_EQ(row.begin().key(), "user_id");
}

TEST(NoteModel, ReadsRowsWithDefaultsAndRefusesBrokenOnes) {
  const NoteModel plain = NoteModel::fromJson(noteRow({{"garden_id", 3}, {"title", nullptr}})).value();
  EXPECT_EQ(plain.id, "42");
  EXPECT_FALSE(plain.pinned);
  EXPECT_TRUE(plain.photos.empty());
  EXPECT_EQ(plain.gardenId, "3");
  EXPECT_EQ(plain.title, std::nullopt);
  EXPECT_FALSE(plain.createdAt.isUtc()) << "times are read into local time";
  EXPECT_EQ(plain.toEntity().createdAt.microsecondsSinceEpoch(), DateTime::utc(2025, 4, 1, 10).microsecondsSinceEpoch());

  for (const Json& broken : {Json(noteRow({{"user_id", 5}})), Json(noteRow({{"created_at", "soon"}})),
                             Json(noteRow({{"title", 3}})), Json({{"user_id", "u"}})}) {
    SCOPED_TRACE(broken.dump());
    EXPECT_FALSE(NoteModel::fromJson(broken));
  }
}

TEST(NoteModel, ConvertsToAndFromTheDomainNote) {
  Note n;
  n.id = "5";
  n.userId = "u";
  n.createdAt = DateTime::utc(2025, 1, 1);
  n.task = NoteTask{"9", "5", true, DateTime::utc(2025, 2, 1), std::nullopt, RepeatInterval::weekly,
                    DateTime::utc(2025, 1, 1)};
  n.photos = {NotePhoto{"p", "5", "u/5/1.jpg", "sub", DateTime::utc(2025, 1, 2), "u", NotePhotoKind::screenshot, 10}};
  n.userDisplayName = "Ann";
  EXPECT_EQ(NoteModel::fromEntity(n).toEntity(), n);
}

TEST(NoteTaskModel, ReadsAndWritesTheRepeatIntervalAndRequiredKeys) {
  const Json base = {{"id", 9}, {"note_id", 5}, {"is_done", false}, {"created_at", "2025-04-01T10:00:00Z"}};
  struct Case {
    Json repeat;
    RepeatInterval expected;
  };
  for (const Case& c : {Case{nullptr, RepeatInterval::none}, Case{"", RepeatInterval::none},
                        Case{"fortnightly", RepeatInterval::none}, Case{"monthly", RepeatInterval::monthly}}) {
    Json row = base;
    row["repeat_intervall"] = c.repeat;
    EXPECT_EQ(NoteTaskModel::fromJson(row).value().repeatInterval, c.expected) << c.repeat.dump();
  }
  NoteTaskModel task = NoteTaskModel::fromJson(base).value();
  EXPECT_EQ(task.id, "9");
  const Json db = task.toDb();
  EXPECT_TRUE(db["repeat_intervall"].is_null());
  EXPECT_EQ(db["note_id"], 5);
  EXPECT_FALSE(db.contains("id"));
  EXPECT_EQ(task.toJson()["id"], "9");
  task.noteId = "a-b";
  EXPECT_TRUE(task.toDb()["note_id"].is_null());

  Json notDone = base;
  notDone["is_done"] = "no";
  Json noCreation = base;
  noCreation.erase("created_at");
  Json noDone = base;
  noDone.erase("is_done");
  for (const Json& broken : {notDone, noCreation, noDone}) EXPECT_FALSE(NoteTaskModel::fromJson(broken)) << broken.dump();
}

TEST(NotePhotoModel, ReadsPathTimeKindAndSizeAsTheBackendGivesThem) {
  FakeScheduler time;
  time.install();
  const Json base = {{"id", 1}, {"note_id", 5}, {"user_id", "u"}, {"photo_path", "u/5/a.jpg"}};
  Json both = base;
  both["image_url"] = "u/5/b.jpg";
  EXPECT_EQ(NotePhotoModel::fromJson(both).value().photoPath, "u/5/b.jpg");

  Json created = base;
  created["created_at"] = "2025-03-01T00:00:00Z";
  EXPECT_EQ(NotePhotoModel::fromJson(created).value().uploadTime.microsecondsSinceEpoch(),
            DateTime::utc(2025, 3, 1).microsecondsSinceEpoch());
  EXPECT_EQ(NotePhotoModel::fromJson(base).value().uploadTime.microsecondsSinceEpoch(),
            DateTime::now().microsecondsSinceEpoch());

  Json screenshot = base;
  screenshot["kind"] = "Screenshot";
  EXPECT_EQ(NotePhotoModel::fromJson(screenshot).value().kind, NotePhotoKind::photo);
  screenshot["kind"] = "screenshot";
  EXPECT_EQ(NotePhotoModel::fromJson(screenshot).value().kind, NotePhotoKind::screenshot);

  Json sized = base;
  sized["size_bytes"] = 1234.9;
  NotePhotoModel photo = NotePhotoModel::fromJson(sized).value();
  EXPECT_EQ(photo.sizeBytes, 1234);
  EXPECT_EQ(photo.toJson()["size_bytes"], 1234);
  photo.sizeBytes.reset();
  EXPECT_FALSE(photo.toJson().contains("size_bytes"));
  EXPECT_EQ(photo.toJson()["note_id"], 5);

  Json empty = base;
  empty["photo_path"] = "";
  Json none = base;
  none.erase("photo_path");
  EXPECT_FALSE(NotePhotoModel::fromJson(empty));
  EXPECT_FALSE(NotePhotoModel::fromJson(none));
}

}  // namespace
}  // namespace grv
