#include <gtest/gtest.h>

#include "app/3_domain/entities/garden_story.h"
#include "platform/json/json.h"

namespace grv {
namespace {

TEST(GardenStory, ReadsFeedRowsLeniently) {
  auto s = GardenStory::fromMap({{"id", 12},
                                 {"user_id", "u1"},
                                 {"created_at", "2025-05-01T10:00:00Z"},
                                 {"garden_id", 3},
                                 {"like_count", "4"},
                                 {"liked_by_me", 1},
                                 {"photos", Json::array({{{"id", "p"}, {"photo_path", "a/b.jpg"}}, "x"})}});
  ASSERT_TRUE(s) << s.error().message();
  EXPECT_EQ(s->id, "12");
  EXPECT_EQ(s->gardenId, "3");
  EXPECT_EQ(s->sharedAt, s->createdAt);
  EXPECT_FALSE(s->createdAt.isUtc());
  EXPECT_EQ(s->likeCount, 4);
  EXPECT_FALSE(s->likedByMe);
  EXPECT_EQ(s->replyCount, 0);
  EXPECT_TRUE(s->hasPhotos());
  EXPECT_FALSE(GardenStory::fromMap({{"user_id", "u1"}}));
  EXPECT_FALSE(GardenStory::fromMap({{"created_at", "2025-05-01T10:00:00Z"}}));
}

TEST(GardenStory, DisplayNameAndCopy) {
  GardenStory s;
  s.plantNameCommon = "   ";
  s.plantNameLatin = "  Malus domestica ";
  EXPECT_EQ(s.plantDisplayName(), "Malus domestica");
  s.plantNameLatin = "";
  EXPECT_FALSE(s.plantDisplayName());
  auto liked = s.copyWith(5, true, std::nullopt);
  EXPECT_EQ(liked.likeCount, 5);
  EXPECT_TRUE(liked.likedByMe);
  EXPECT_EQ(liked.replyCount, 0);
  EXPECT_EQ(s.copyWith({}, {}, {}), s);
}

TEST(GardenVision, EmphasisedGoalsAndContent) {
  GardenVision v;
  EXPECT_TRUE(v.emphasisedGoals().empty());
  v.selfSufficiency = 5;
  v.sales = 7;
  v.learning = 5;
  using G = std::vector<std::pair<std::string, std::int64_t>>;
  EXPECT_EQ(v.emphasisedGoals(), (G{{"sales", 7}, {"self_sufficiency", 5}, {"learning", 5}}));
  EXPECT_EQ(v.weights().front().first, "self_sufficiency");
  v.vision = "  ";
  v.inspiration = "\t";
  EXPECT_FALSE(v.hasContent());
  v.desiredElements = {"pond"};
  EXPECT_TRUE(v.hasContent());
}

TEST(GardenPhotoItem, CopyClearsPairsOrReplaces) {
  GardenPhotoItem item;
  item.localPath = "/tmp/a.jpg";
  item.localBytes = 10;
  item.remotePath = "notes/a.jpg";
  item.cloudBytes = 8;
  auto cleared = item.copyWith({.localPath = "/tmp/b.jpg", .clearLocal = true});
  EXPECT_FALSE(cleared.localPath);
  EXPECT_FALSE(cleared.localBytes);
  EXPECT_EQ(cleared.remotePath, "notes/a.jpg");
  auto moved = item.copyWith({.remotePath = "notes/b.jpg"});
  auto expected = item;
  expected.remotePath = "notes/b.jpg";
  EXPECT_EQ(moved, expected);
  EXPECT_FALSE(item.copyWith({.clearRemote = true}).cloudBytes);
  auto bytes = item;
  bytes.localBytes = 11;
  EXPECT_NE(bytes, item);
}

}  // namespace
}  // namespace grv
