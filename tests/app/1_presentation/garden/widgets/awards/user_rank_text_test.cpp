#include <gtest/gtest.h>

#include "app/1_presentation/garden/widgets/awards/user_rank_text.h"
#include "platform/i18n/translations.h"

using namespace grv;

TEST(UserRankText, TitleAndEmojiPerIndex) {
  ASSERT_TRUE(translations().loadFromAssets("en").has_value());
  const std::pair<std::int64_t, const char*> cases[] = {
      {1, "Greenhorn 🟢"},
      {4, "Apprentice 🛠️"},
      {14, "Veteran  🎖️"},  // the medal brings a blank of its own
      {15, "Mentor 👨‍🏫"},
      {16, "Legend 🦄"},
      {0, ""},
      {-1, ""},
      {17, ""},
  };
  for (const auto& [index, text] : cases) EXPECT_EQ(getUserRankStringPlusEmoji(index), text) << index;
}
