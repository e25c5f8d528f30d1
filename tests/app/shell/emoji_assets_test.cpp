// The emoji the app draws as its own pictures: the table's keys and paths, the pictures among the
// assets, and the icon that falls back to the emoji as text.
#include <gtest/gtest.h>

#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <memory>

#include "app/1_presentation/core/widgets/emoji_assets.h"
#include "event_loop_support.h"
#include "platform/i18n/asset_root.h"

namespace grv {
namespace {

TEST(EmojiAssets, TableHoldsTheFortyTwoKeysInOrderWithAPictureForEach) {
  const std::vector<std::string> names = {
      "seedling", "memo", "pick", "potted_plant", "skull", "palms_up", "check", "cross", "warning",
      "pin", "tree", "question", "apple", "fire", "money_bag", "bee", "star", "trophy", "chart",
      "scroll", "arrows_ccw", "receipt", "brick", "abacus", "test_tube", "farmer", "abc",
      "locked_with_key", "camera", "package", "page", "floppy", "green_apple", "herb",
      "globe_meridians", "globe_africa", "sos", "scales", "butterfly", "beetle", "caterpillar", "bird"};
  const auto& keys = EmojiAssets::keys();
  const auto& paths = EmojiAssets::allAssetPaths();
  ASSERT_EQ(keys.size(), 42u);
  ASSERT_EQ(paths.size(), 42u);
  const auto root = assetRoot();
  ASSERT_TRUE(root.has_value()) << root.error();
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(paths[i], "assets/emoji/" + names[i] + ".png");
    EXPECT_EQ(EmojiAssets::assetPathOf(keys[i]), paths[i]);
    // The pictures are square and lie among the assets.
    QImageReader reader(QString::fromStdString((root->parent_path() / paths[i]).string()));
    const QSize size = reader.size();
    EXPECT_TRUE(size.isValid() && size.width() == size.height() && size.width() >= 32) << reader.errorString().toStdString();
  }
  // Lengths in UTF-16 code units: the farmer is the one five-unit key, four keys are one unit,
  // all others two (the three that carry U+FE0F among them).
  auto units = [](const std::string& key) { return QString::fromStdString(key).size(); };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const bool single = names[i] == "check" || names[i] == "cross" || names[i] == "question" || names[i] == "star";
    EXPECT_EQ(units(keys[i]), names[i] == "farmer" ? 5 : single ? 1 : 2);
  }
  EXPECT_EQ(keys[2], "\u26CF\uFE0F");
  EXPECT_EQ(keys[25], "\U0001F9D1\u200D\U0001F33E");
  // Without its variation selector the warning sign is no key; nor is a lone part of the farmer.
  for (const char* unknown : {"\u26A0", "\U0001F9D1", "\U0001F33E", ""})
    EXPECT_EQ(EmojiAssets::assetPathOf(unknown), std::nullopt) << unknown;
}

TEST(EmojiAssets, IconShowsThePictureAndFallsBackToTextForAnUnknownEmojiOrAMissingPicture) {
  std::unique_ptr<QWidget> known(EmojiAssets::icon("\U0001F41D", 24));
  auto* bee = qobject_cast<QLabel*>(known.get());
  ASSERT_NE(bee, nullptr);
  ASSERT_TRUE(spinUntil([&] { return !bee->pixmap().isNull(); }));
  EXPECT_EQ(bee->pixmap().deviceIndependentSize().toSize(), QSize(24, 24));
  EXPECT_TRUE(bee->text().isEmpty());

  struct Case {
    const char* name;
    std::function<QWidget*()> make;
    QString text;
  };
  const std::vector<Case> cases = {
      {"unknown emoji", [] { return EmojiAssets::icon("\u26A0", 18); }, QString::fromUtf8("\u26A0")},
      {"missing picture", [] { return emojiPictureOrText("X", 18, "emoji/not_drawn.png"); }, "X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> view(c.make());
    auto* label = qobject_cast<QLabel*>(view.get());
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !label->text().isEmpty(); }));
    EXPECT_EQ(label->text(), c.text);
    EXPECT_EQ(label->font().pixelSize(), 18);
    EXPECT_TRUE(label->pixmap().isNull());
  }
}

}  // namespace
}  // namespace grv
