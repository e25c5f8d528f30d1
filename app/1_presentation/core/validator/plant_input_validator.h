#pragma once
// The plausibility test for a Latin plant name typed by the user.
#include <QString>

namespace grv::PlantInputValidator {

// True for texts such as "Malus domestica", "Mentha × piperita" or "Prunus avium var. juliana":
// trimmed and in lower case at least 4 characters of the letters a to z, white space, "×" and
// ".", starting with a letter; after dropping hybrid markers ("×", "x") and rank words ("subsp.",
// "var.") at least two words, none shorter than 3 letters (without "×" and ".") and none of the
// refused words.
bool isLikelyPlantName(const QString& text);

}  // namespace grv::PlantInputValidator
