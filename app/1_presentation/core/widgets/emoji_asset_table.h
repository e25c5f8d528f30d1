#pragma once
// The emoji that the app draws as pictures of its own, in table order: each emoji's text (UTF-8;
// three keys carry the variation selector U+FE0F and are known only in that form) and the name of
// its picture "assets/emoji/<name>.png". Plain data, shared by EmojiAssets and the tool that
// renders the pictures (tools/plant_pictures).
#include <array>
#include <string_view>

namespace grv {

struct EmojiAssetEntry {
  std::string_view emoji;
  std::string_view name;
};

inline constexpr std::array<EmojiAssetEntry, 42> kEmojiAssetTable = {{
    {"\U0001F331", "seedling"},
    {"\U0001F4DD", "memo"},
    {"\u26CF\uFE0F", "pick"},
    {"\U0001FAB4", "potted_plant"},
    {"\U0001F480", "skull"},
    {"\U0001F932", "palms_up"},
    {"\u2705", "check"},
    {"\u274C", "cross"},
    {"\u26A0\uFE0F", "warning"},
    {"\U0001F4CD", "pin"},
    {"\U0001F333", "tree"},
    {"\u2753", "question"},
    {"\U0001F34E", "apple"},
    {"\U0001F525", "fire"},
    {"\U0001F4B0", "money_bag"},
    {"\U0001F41D", "bee"},
    {"\u2B50", "star"},
    {"\U0001F3C6", "trophy"},
    {"\U0001F4CA", "chart"},
    {"\U0001F4DC", "scroll"},
    {"\U0001F504", "arrows_ccw"},
    {"\U0001F9FE", "receipt"},
    {"\U0001F9F1", "brick"},
    {"\U0001F9EE", "abacus"},
    {"\U0001F9EA", "test_tube"},
    {"\U0001F9D1\u200D\U0001F33E", "farmer"},
    {"\U0001F524", "abc"},
    {"\U0001F510", "locked_with_key"},
    {"\U0001F4F7", "camera"},
    {"\U0001F4E6", "package"},
    {"\U0001F4C4", "page"},
    {"\U0001F4BE", "floppy"},
    {"\U0001F34F", "green_apple"},
    {"\U0001F33F", "herb"},
    {"\U0001F310", "globe_meridians"},
    {"\U0001F30D", "globe_africa"},
    {"\U0001F198", "sos"},
    {"\u2696\uFE0F", "scales"},
    {"\U0001F98B", "butterfly"},
    {"\U0001FAB2", "beetle"},
    {"\U0001F41B", "caterpillar"},
    {"\U0001F426", "bird"},
}};

}  // namespace grv
