#pragma once
// foldSearchText: the one rule by which plant names and search texts are compared. The text is
// lower-cased (Unicode's full lower case) and accented Latin letters become plain ones by a
// fixed table: umlauts fold to the bare vowel (ä to a), only æ, œ and ß become two letters
// (ae, oe, ss). Digits, blanks, punctuation and letters outside the table stay as they are.
#include <string>
#include <string_view>

namespace grv {

std::string foldSearchText(std::string_view text);

}  // namespace grv
