#pragma once
// The thorny-plant test (for the 2.5D and survival views): by genus or species of the Latin name.
#include <string_view>

namespace grv {

struct Plant;

// isThornyLatin of the species' Latin name.
bool isThornyPlant(const Plant& plant);
// Whether the Latin name (trimmed, lower-cased) has a thorny genus as its first word (acacia,
// rosa, rubus, … 31 genera) or is one of 7 thorny species by its first two words (prunus
// spinosa, malus sylvestris, …). An empty name is not thorny. Answers are kept in a process-wide
// cache, one entry per distinct name.
bool isThornyLatin(std::string_view latinName);

}  // namespace grv
