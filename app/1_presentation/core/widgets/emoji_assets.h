#pragma once
// EmojiAssets: the 42 emoji that the app draws as pictures of its own, so that they look the same
// on every system (the table is in emoji_asset_table.h). A key is the emoji's exact text: the
// pick, warning and scales keys carry the variation selector U+FE0F and are known only with it.
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace grv {

class EmojiAssets {
 public:
  // The emoji texts (UTF-8), in table order.
  static const std::vector<std::string>& keys();
  // "assets/emoji/<name>.png" of every key, in table order (what the start-up loads ahead).
  static const std::vector<std::string>& allAssetPaths();
  // The asset path of an emoji; none for an emoji that is not a key.
  static std::optional<std::string> assetPathOf(std::string_view emoji);
  // A view of the emoji: its picture at size x size (decoded off the loop, at once when already
  // decoded); the emoji as text of pixel size `size` when it is no key or its picture cannot be
  // loaded.
  static QWidget* icon(std::string_view emoji, int size, QWidget* parent = nullptr);
};

// The view behind EmojiAssets::icon for a picture below the asset folder ("emoji/bee.png"):
// the picture at size x size, or `emoji` as text of pixel size `size` when it does not load.
QWidget* emojiPictureOrText(const QString& emoji, int size, const QString& relativePicturePath,
                            QWidget* parent = nullptr);

}  // namespace grv
