#pragma once
// sanitizeFileName: a text in file-name form, for names built from user input (garden names,
// photo file names): lower case, "ä", "ö", "ü", "ß" as "ae", "oe", "ue", "ss", every run of white
// space as "_", and every character other than "a"-"z", "0"-"9", "_" and "-" removed. Empty stays
// empty. "Äpfel & Birnen" gives "aepfel__birnen".
#include <string>
#include <string_view>

namespace grv {

std::string sanitizeFileName(std::string_view text);

}  // namespace grv
