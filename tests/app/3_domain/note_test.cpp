#include <gtest/gtest.h>

#include "app/3_domain/core/failures/note_failure.h"
#include "app/3_domain/entities/note.h"
#include "platform/json/json.h"

namespace grv {
namespace {

Note sample() {
  Note n;
  n.id = "n1";
  n.userId = "u1";
  n.title = "Mulch";
  n.createdAt = DateTime::utc(2024, 4, 1);
  n.gardenPlantId = "17";
  n.task = NoteTask{"t1", "n1", false, DateTime::utc(2024, 4, 10), std::nullopt, RepeatInterval::weekly,
                    DateTime::utc(2024, 4, 1)};
  n.photos = {NotePhoto{"p1", "n1", "notes/p1.jpg", std::nullopt, DateTime::utc(2024, 4, 1), "u1",
                        NotePhotoKind::photo, 1200}};
  return n;
}

TEST(Note, CopyWithClearsOrReplacesGardenPlant) {
  const Note n = sample();
  EXPECT_EQ(n.copyWith({}), n);
  EXPECT_FALSE(n.copyWith({.gardenPlantId = "99", .clearGardenPlantId = true}).gardenPlantId);
  EXPECT_EQ(n.copyWith({.gardenPlantId = "99"}).gardenPlantId, "99");
  auto pinned = n.copyWith({.photos = std::vector<NotePhoto>{}, .pinned = true});
  EXPECT_TRUE(pinned.pinned);
  EXPECT_TRUE(pinned.photos.empty());
  EXPECT_EQ(pinned.gardenPlantId, "17");
  EXPECT_NE(pinned, n);
}

TEST(Note, EqualityIncludesTaskAndPhotos) {
  Note a = sample(), b = sample();
  EXPECT_EQ(a, b);
  b.task = b.task->copyWith(true);
  EXPECT_NE(a, b);
  b = sample();
  b.photos[0].sizeBytes = 1300;
  EXPECT_NE(a, b);
}

TEST(Note, Visibility) {
  Note n = sample();
  EXPECT_EQ(n.visibility(), NoteVisibility::private_);
  n.isPublic = true;
  EXPECT_EQ(n.visibility(), NoteVisibility::public_);
  n.storySharedAt = DateTime::utc(2024, 5, 1);
  EXPECT_EQ(n.visibility(), NoteVisibility::story);
  n.isPublic = false;
  EXPECT_EQ(n.visibility(), NoteVisibility::story);
  EXPECT_EQ(NoteVisibilityX::fromName("public"), NoteVisibility::public_);
  EXPECT_EQ(NoteVisibilityX::fromName("Public"), NoteVisibility::private_);
  EXPECT_EQ(NoteVisibilityX::fromName("story"), NoteVisibility::story);
  EXPECT_EQ(toString(NoteVisibility::story), "NoteVisibility.story");
}

TEST(RepeatInterval, TextFormAndReading) {
  EXPECT_EQ(RepeatIntervalExtension::fromJson("Weekly"), RepeatInterval::none);
  EXPECT_EQ(RepeatIntervalExtension::fromJson("biweekly"), RepeatInterval::biweekly);
  EXPECT_EQ(RepeatIntervalExtension::fromJson(""), RepeatInterval::none);
  EXPECT_EQ(RepeatIntervalExtension::fromJson(std::nullopt), RepeatInterval::none);
  EXPECT_FALSE(RepeatIntervalExtension::toJson(RepeatInterval::none));
  EXPECT_EQ(RepeatIntervalExtension::fromJson(RepeatIntervalExtension::toJson(RepeatInterval::none)),
            RepeatInterval::none);
  for (auto i : {RepeatInterval::daily, RepeatInterval::monthly, RepeatInterval::yearly})
    EXPECT_EQ(RepeatIntervalExtension::fromJson(RepeatIntervalExtension::toJson(i)), i);
}

TEST(NotePhotoKind, OnlyExactScreenshot) {
  EXPECT_EQ(NotePhotoKindX::fromString("screenshot"), NotePhotoKind::screenshot);
  EXPECT_EQ(NotePhotoKindX::fromString("Screenshot"), NotePhotoKind::photo);
  EXPECT_EQ(NotePhotoKindX::fromString(std::nullopt), NotePhotoKind::photo);
}

TEST(NoteFailure, EqualByMessageAndNotes) {
  EXPECT_EQ((NoteFailure{"offline", {sample()}}), (NoteFailure{"offline", {sample()}}));
  EXPECT_NE((NoteFailure{"offline", {sample()}}), (NoteFailure{"offline", {}}));
}

}  // namespace
}  // namespace grv
