#pragma once
// The slug of a plant: the name of its public page, made from its Latin name.
#include <string>
#include <string_view>

namespace grv {

// Accented letters (and "×") become plain ones by a fixed table, the text is lower-cased, every
// run of characters other than a-z and 0-9 becomes one "_", and "_" at the ends is removed:
// "Malus domestica 'Boskoop'" gives "malus_domestica_boskoop", "Crataegus × media"
// "crataegus_x_media". The result may be empty.
std::string plantSlugify(std::string_view name);

}  // namespace grv
